#include "capture/desktop_capture_win.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "win32/bitmap_win.h"

namespace {

DesktopPicture NewPicture(HDC reference, const Rect& area) {
    DesktopPicture picture;
    const BITMAPINFO header = win::TopDown32BitmapInfo(area.Width(), area.Height());
    void* bits = nullptr;
    win::UniqueBitmap bitmap(
        ::CreateDIBSection(reference, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        return picture;
    }
    picture.bitmap = std::move(bitmap);
    picture.bits = bits;
    picture.area = area;
    return picture;
}

uint32_t* Row(const DesktopPicture& picture, int y) {
    return static_cast<uint32_t*>(picture.bits) + static_cast<size_t>(y) * picture.area.Width();
}

}  // namespace

DesktopPicture CaptureDesktop(const MonitorLayout& layout) {
    const Rect bounds = DesktopBounds(layout);
    if (bounds.IsEmpty()) {
        return {};
    }
    // The screen's DC spans the virtual desktop in its own coordinates: monitors left of and
    // above the primary one lie at negative ones.
    win::WindowDC screen(nullptr);
    if (!screen) {
        return {};
    }
    DesktopPicture picture = NewPicture(screen.get(), bounds);
    win::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
    if (!picture || !memory) {
        return {};
    }
    {
        win::SelectGuard select(memory.get(), picture.bitmap.get());
        // The copy's own result is not looked at: a partial copy still shows the screen.
        ::BitBlt(memory.get(), 0, 0, bounds.Width(), bounds.Height(), screen.get(), bounds.left,
                 bounds.top, SRCCOPY | CAPTUREBLT);
    }
    ::GdiFlush();
    // What the screen's memory holds where no monitor is belongs to nobody: it is painted over.
    for (const Rect& gap : UncoveredRects(layout)) {
        const Rect inPicture = RectInDesktopPicture(gap, bounds);
        for (int y = inPicture.top; y < inPicture.bottom; ++y) {
            uint32_t* row = Row(picture, y);
            std::fill(row + inPicture.left, row + inPicture.right, kUncoveredColor);
        }
    }
    return picture;
}

DesktopPicture CutFromDesktop(const DesktopPicture& desktop, const Rect& rect) {
    if (!desktop) {
        return {};
    }
    const Rect inPicture = RectInDesktopPicture(rect, desktop.area);
    if (inPicture.IsEmpty()) {
        return {};
    }
    const Rect area = Rect::FromPosSize(desktop.area.left + inPicture.left,
                                        desktop.area.top + inPicture.top, inPicture.Size());
    win::WindowDC screen(nullptr);
    DesktopPicture part = NewPicture(screen.get(), area);
    if (!part) {
        return {};
    }
    for (int y = 0; y < area.Height(); ++y) {
        std::memcpy(Row(part, y), Row(desktop, inPicture.top + y) + inPicture.left,
                    static_cast<size_t>(area.Width()) * sizeof(uint32_t));
    }
    return part;
}
