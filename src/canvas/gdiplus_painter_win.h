// The canvas painter over GDI+.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>

#include "canvas/painter.h"
#include "win32/handles_win.h"

// What a painter may know of the bitmap its graphics draws on, so that it can copy picture pixels
// there row by row instead of through a general image draw: the bitmap, the painter's point that
// lands on the bitmap's pixel (0, 0) (the graphics' transform is that shift and nothing more),
// and the graphics' clip, a rectangle in the painter's coordinates.
struct RasterTarget {
    Gdiplus::Bitmap* bitmap = nullptr;  // 32 bpp ARGB, borrowed
    Point origin;
    Rect clip;
};

class GdiplusPainter final : public IPainter {
public:
    // Draws through a borrowed graphics, whose smoothing mode it sets. With a raster target,
    // which must describe that graphics' bitmap, transform and clip, pictures are copied row
    // by row.
    GdiplusPainter(Gdiplus::Graphics& graphics, bool antiAliased, const RasterTarget& target = {});
    ~GdiplusPainter() override;
    GdiplusPainter(const GdiplusPainter&) = delete;
    GdiplusPainter& operator=(const GdiplusPainter&) = delete;

    // A painter straight onto a window's client area: client coordinates, no transform, no
    // anti-aliasing (the tracking painter of the drawing surface). Null without a window or a
    // DC.
    static std::unique_ptr<IPainter> ForWindow(HWND handle);

    bool IsAntiAliased() const override { return m_antiAliased; }
    void FillRectangle(const Rect& rect, uint32_t argb) override;
    void DrawRectangle(const Rect& rect, uint32_t argb, float width, StrokeAlignment alignment,
                       LineJoin join) override;
    void DrawLine(Point from, Point to, uint32_t argb, float width) override;
    void DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                   float headWidth) override;
    void FillClipExcept(const Rect& keep, uint32_t argb) override;
    void DrawPicture(const ICanvasPicture& picture, const Rect& source, Point dest) override;
    void DrawBadge(const Rect& bounds, uint32_t fillArgb, std::wstring_view label,
                   uint32_t inkArgb) override;
    void DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                         const TextFont* font) override;

private:
    GdiplusPainter(std::unique_ptr<win::WindowDC> dc, bool antiAliased);

    // The part of an area worth drawing in this composition: its part within the clip grown by
    // `reach`; false when nothing of it is left.
    bool ClipArea(Gdiplus::RectF& area, float reach) const;
    // The row by row copy of DrawPicture; false when the target cannot take it.
    bool CopyPictureRows(const ICanvasPicture& picture, const Rect& source, Point dest);

    std::unique_ptr<win::WindowDC> m_windowDC;           // only for window painters
    std::unique_ptr<Gdiplus::Graphics> m_ownedGraphics;  // made on m_windowDC
    Gdiplus::Graphics& m_graphics;
    bool m_antiAliased;
    RasterTarget m_target;
};
