// The canvas painter over GDI+, and the paint-time composition built on it.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <vector>

#include "canvas/canvas_surface.h"
#include "canvas/painter.h"
#include "canvas/render_cache_win.h"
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
    static std::unique_ptr<IPainter> ForWindow(HWND hwnd);

    bool IsAntiAliased() const override { return m_bAntiAliased; }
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

    std::unique_ptr<win::WindowDC> m_pWindowDC;           // only for window painters
    std::unique_ptr<Gdiplus::Graphics> m_pOwnedGraphics;  // made on m_pWindowDC
    Gdiplus::Graphics& m_graphics;
    bool m_bAntiAliased;
    RasterTarget m_target;
};

// The composition service of one paint of the drawing surface: composes into the render cache's
// buffer and presents the composed area on the paint DC through the view. The composed area is
// opaque (the canvas draws the picture under everything), so at actual size it is copied to the
// DC as it is; so is the bare picture when nothing lies over it.
class GdiplusComposer final : public ICanvasComposer {
public:
    GdiplusComposer(HDC target, RenderCache& cache) : m_hTarget(target), m_cache(cache) {}
    ~GdiplusComposer();
    GdiplusComposer(const GdiplusComposer&) = delete;
    GdiplusComposer& operator=(const GdiplusComposer&) = delete;

    IPainter* BeginCompose(const ICanvasPicture& picture, const Rect& area) override;
    void Present(const Rect& area, const Rect& shown, const ViewTransform& view) override;
    int MaxComposeRows(const ICanvasPicture& picture) const override;
    bool PresentPicture(const ICanvasPicture& picture, const Rect& area,
                        const ViewTransform& view) override;
    std::vector<Rect> UpdateParts() const override { return m_parts; }
    // The parts of the update rectangle that need painting; none: all of it.
    void SetUpdateParts(std::vector<Rect> parts) { m_parts = std::move(parts); }

private:
    void EndCompose();
    // One copy of the picture area `area` from 32 bpp pixels, `width` a row, whose first pixel
    // holds the picture point `sourceOrigin`, when the view is actual size; false otherwise.
    bool CopyAtActualSize(const uint32_t* pixels, int width, Point sourceOrigin, const Rect& area,
                          const ViewTransform& view);

    HDC m_hTarget;         // borrowed
    RenderCache& m_cache;  // borrowed
    // The width of the picture whose composition the cache's buffer holds; 0 when nothing was
    // composed.
    int m_nComposedWidth = 0;
    Point m_ptOrigin;  // the picture point on the compose buffer's pixel (0, 0)
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
    std::unique_ptr<GdiplusPainter> m_pPainter;
    std::vector<Rect> m_parts;
};
