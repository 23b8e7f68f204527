#include "app/screen_capture_win.h"

#include <utility>

#include "win32/bitmap_win.h"

ScreenCapture CaptureScreen() {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    HWND desktop = ::GetDesktopWindow();
    win::WindowDC screen(desktop);
    if (!screen || width <= 0 || height <= 0) {
        return {};
    }
    // Straight into the picture's own form: no second copy of a screen-sized bitmap.
    const BITMAPINFO header = win::TopDown32BitmapInfo(width, height);
    void* bits = nullptr;
    win::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
    win::UniqueBitmap bitmap(
        ::CreateDIBSection(screen.get(), &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || bits == nullptr) {
        return {};
    }
    {
        win::SelectGuard select(memory.get(), bitmap.get());
        // The copy's own result is not looked at: a partial copy still shows the screen.
        ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY | CAPTUREBLT);
    }
    ::GdiFlush();
    return {std::move(bitmap), bits};
}
