#include "canvas/gdiplus_composer_win.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas_picture.h"
#include "canvas/view_transform.h"
#include "win32/bitmap_win.h"

GdiplusComposer::~GdiplusComposer() {
    EndCompose();
}

void GdiplusComposer::EndCompose() {
    m_painter.reset();
    m_graphics.reset();
}

IPainter* GdiplusComposer::BeginCompose(const ICanvasPicture& picture, const Rect& area) {
    EndCompose();
    m_composedWidth = 0;
    const int width = picture.Width();
    Gdiplus::Bitmap* buffer = m_cache.ComposeBuffer(width, picture.Height());
    if (buffer == nullptr || area.IsEmpty() || area.left < 0 || area.right > width ||
        area.Height() > m_cache.ComposeRows(width, picture.Height())) {
        return nullptr;
    }
    // The area's top row lands on the buffer's first: a strip of a tall picture fits a buffer
    // of fewer rows.
    m_origin = {0, area.top};
    const Gdiplus::Rect clear(area.left, 0, area.Width(), area.Height());
    // The buffer is reused: what an earlier paint left in the area must not show through.
    Gdiplus::BitmapData data{};
    if (buffer->LockBits(&clear, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
        return nullptr;
    }
    for (int y = 0; y < clear.Height; ++y) {
        std::memset(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, 0,
                    static_cast<size_t>(clear.Width) * 4);
    }
    buffer->UnlockBits(&data);
    m_graphics = std::make_unique<Gdiplus::Graphics>(buffer);
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        m_graphics.reset();
        return nullptr;
    }
    // The clip in buffer pixels, before the shift to picture coordinates.
    m_graphics->SetClip(clear, Gdiplus::CombineModeReplace);
    m_graphics->TranslateTransform(static_cast<float>(-m_origin.x),
                                   static_cast<float>(-m_origin.y));
    const RasterTarget target{buffer, m_origin, area};
    m_painter = std::make_unique<GdiplusPainter>(*m_graphics, true, target);
    m_composedWidth = width;
    return m_painter.get();
}

int GdiplusComposer::MaxComposeRows(const ICanvasPicture& picture) const {
    return m_cache.ComposeRows(picture.Width(), picture.Height());
}

bool GdiplusComposer::PresentPicture(const ICanvasPicture& picture, const Rect& area,
                                     const ViewTransform& view) {
    EndCompose();
    if (m_target == nullptr) {
        return false;
    }
    return area.IsEmpty() ||
           CopyAtActualSize(picture.Pixels(), picture.Width(), {0, 0}, area, view);
}

bool GdiplusComposer::CopyAtActualSize(const uint32_t* pixels, int width, Point sourceOrigin,
                                       const Rect& area, const ViewTransform& view) {
    // At actual size the view only shifts by whole pixels: the area's pixels go to the DC as
    // they are (the fourth byte is not looked at, as for opaque pixels).
    const auto m = view.Elements();
    const bool unitScale = m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[3] == 1.0f &&
                           m[4] == std::floor(m[4]) && m[5] == std::floor(m[5]);
    if (!unitScale || pixels == nullptr) {
        return false;
    }
    // The header describes the area's rows alone, so the copy starts at their first row
    // whichever way the call counts the rows of a top-down bitmap.
    const BITMAPINFO rows = win::TopDown32BitmapInfo(width, area.Height());
    const uint32_t* first = pixels + static_cast<ptrdiff_t>(area.top - sourceOrigin.y) * width;
    ::SetDIBitsToDevice(m_target, area.left + static_cast<int>(m[4]),
                        area.top + static_cast<int>(m[5]), static_cast<DWORD>(area.Width()),
                        static_cast<DWORD>(area.Height()), area.left - sourceOrigin.x, 0, 0,
                        static_cast<UINT>(area.Height()), first, &rows, DIB_RGB_COLORS);
    return true;
}

void GdiplusComposer::Present(const Rect& area, const Rect& shown, const ViewTransform& view) {
    EndCompose();
    uint32_t* composed = m_cache.ComposeBits();
    if (m_composedWidth == 0 || composed == nullptr || shown.IsEmpty() || m_target == nullptr) {
        return;
    }
    if (CopyAtActualSize(composed, m_composedWidth, m_origin, shown, view)) {
        return;
    }
    Gdiplus::Graphics target(m_target);
    if (shown.top != area.top || shown.bottom != area.bottom) {
        // Only the screen rows of the shown part: the rows around it are there to be sampled,
        // and the neighbouring strips show them. Neighbours round their shared edge alike, so
        // every screen row is drawn once.
        const Point from = view.ToSurface(shown.TopLeft());
        const Point to = view.ToSurface({shown.right, shown.bottom});
        const int left = std::min(from.x, to.x) - 1;
        const int top = std::min(from.y, to.y);
        target.SetClip(
            Gdiplus::Rect(left, top, std::abs(to.x - from.x) + 2, std::abs(to.y - from.y)),
            Gdiplus::CombineModeIntersect);
    }
    // The copy reads the composed area alone: a scaled copy samples past its source's edges,
    // and the buffer's rows there hold an earlier strip, where the picture's own edge has
    // nothing.
    const int stride = m_composedWidth * 4;
    Gdiplus::Bitmap areaBitmap(area.Width(), area.Height(), stride, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(composed) +
                                   static_cast<ptrdiff_t>(area.top - m_origin.y) * stride +
                                   static_cast<ptrdiff_t>(area.left - m_origin.x) * 4);
    if (areaBitmap.GetLastStatus() != Gdiplus::Ok) {
        return;
    }
    const auto m = view.Elements();
    Gdiplus::Matrix transform(m[0], m[1], m[2], m[3], m[4], m[5]);
    target.SetTransform(&transform);
    const Gdiplus::RectF destination(static_cast<float>(area.left), static_cast<float>(area.top),
                                     static_cast<float>(area.Width()),
                                     static_cast<float>(area.Height()));
    target.DrawImage(&areaBitmap, destination, 0.0f, 0.0f, destination.Width, destination.Height,
                     Gdiplus::UnitPixel);
}
