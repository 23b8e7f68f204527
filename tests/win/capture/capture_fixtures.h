// Small helpers of the capture tests: windows of one colour, pictures of a known pattern, and the
// screen's pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "capture/desktop_capture_win.h"
#include "win32/bitmap_win.h"
#include "win32/handles_win.h"

namespace capture_test {

// A top-level popup window filled with one colour, gone with the object.
class ColourWindow {
public:
    ColourWindow(const RECT& rect, COLORREF colour, DWORD exStyle = 0)
        : m_brush(::CreateSolidBrush(colour)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CaptureTestColour";
        ::RegisterClassW(&windowClass);  // the first window registers it
        m_window =
            ::CreateWindowExW(exStyle, L"CaptureTestColour", L"", WS_POPUP | WS_VISIBLE, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetClassLongPtrW(m_window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(m_brush.get()));
        ::InvalidateRect(m_window, nullptr, TRUE);
        ::UpdateWindow(m_window);
    }
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;
    ~ColourWindow() { ::DestroyWindow(m_window); }
    HWND Hwnd() const { return m_window; }

private:
    win::UniqueBrush m_brush;
    HWND m_window = nullptr;
};

// A picture of the area whose pixels `pattern(x, y)` gives (virtual-desktop coordinates).
template <class Pattern>
DesktopPicture PatternPicture(const Rect& area, Pattern pattern) {
    const BITMAPINFO header = win::TopDown32BitmapInfo(area.Width(), area.Height());
    DesktopPicture picture;
    void* bits = nullptr;
    picture.bitmap.reset(::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    picture.bits = bits;
    picture.area = area;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < area.Height(); ++y) {
        for (int x = 0; x < area.Width(); ++x) {
            pixels[static_cast<size_t>(y) * area.Width() + x] =
                pattern(area.left + x, area.top + y);
        }
    }
    return picture;
}

inline uint32_t PixelAt(const DesktopPicture& picture, int x, int y) {
    return static_cast<const uint32_t*>(
        picture.bits)[static_cast<size_t>(y - picture.area.top) * picture.area.Width() +
                      (x - picture.area.left)];
}

// A COLORREF as a pixel of the pictures (0x00RRGGBB).
constexpr uint32_t AsPixel(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// What the screen shows at a point, as a pixel of the pictures.
inline uint32_t ScreenPixel(int x, int y) {
    win::WindowDC screen(nullptr);
    return AsPixel(::GetPixel(screen.get(), x, y));
}

// What the screen shows at a point once it shows `expected`, waited for at most five seconds
// while the thread's messages run: the system puts a window's pixels on the screen a moment
// after the window painted them.
inline uint32_t WaitForScreenPixel(int x, int y, uint32_t expected) {
    const ULONGLONG deadline = ::GetTickCount64() + 5000;
    uint32_t pixel = ScreenPixel(x, y);
    while (pixel != expected && ::GetTickCount64() < deadline) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        }
        ::Sleep(20);
        pixel = ScreenPixel(x, y);
    }
    return pixel;
}

}  // namespace capture_test
