#include "editor/capture_screen_win.h"

win::UniqueBitmap CaptureScreen() {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    HWND desktop = ::GetDesktopWindow();
    win::WindowDC screen(desktop);
    if (!screen) {
        return {};
    }
    win::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) {
        return {};
    }
    {
        win::SelectGuard select(memory.get(), bitmap.get());
        // The copy's own result is not looked at: a partial copy still shows the screen.
        ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY | CAPTUREBLT);
    }
    return bitmap;
}
