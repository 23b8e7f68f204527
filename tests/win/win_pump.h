// Runs the thread's message queue until it is empty, as the program's loop would between two
// inputs.
#pragma once

#include <windows.h>

namespace win_test {

inline void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace win_test
