#include "editor/shortcut_keys_win.h"

bool IsShortcutKeyState() {
    // GetKeyState reads the state the thread's queue had when the message now handled was
    // posted; the high bit is "down". GetAsyncKeyState would read the hardware of this moment
    // and a bit that stays set after any earlier press.
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    return ctrl && !alt;
}
