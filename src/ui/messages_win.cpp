#include "ui/messages_win.h"

#include "win32/random.h"

OwnCommandToken OwnCommandTokenOfThisRun() {
    // 64 bits on both architectures: 32 in each of wParam and lParam.
    static const uint64_t token = win::Random64();
    return {static_cast<WPARAM>(static_cast<uint32_t>(token)),
            static_cast<LPARAM>(static_cast<uint32_t>(token >> 32))};
}

bool IsOwnCommand(WPARAM wParam, LPARAM lParam) {
    // A message sent by another thread or process is never one of the panel's, token or not.
    if (::InSendMessageEx(nullptr) != ISMEX_NOSEND) {
        return false;
    }
    const OwnCommandToken token = OwnCommandTokenOfThisRun();
    return wParam == token.wParam && lParam == token.lParam;
}
