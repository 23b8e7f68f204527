// The paint-time composition of the drawing surface over GDI+, built on its painter.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "canvas/canvas_surface.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/render_cache_win.h"

// The composition service of one paint of the drawing surface: composes into the render cache's
// buffer and presents the composed area on the paint DC through the view. The composed area is
// opaque (the canvas draws the picture under everything), so at actual size it is copied to the
// DC as it is; so is the bare picture when nothing lies over it.
class GdiplusComposer final : public ICanvasComposer {
public:
    GdiplusComposer(HDC target, RenderCache& cache) : m_target(target), m_cache(cache) {}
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

    HDC m_target;          // borrowed
    RenderCache& m_cache;  // borrowed
    // The width of the picture whose composition the cache's buffer holds; 0 when nothing was
    // composed.
    int m_composedWidth = 0;
    Point m_origin;  // the picture point on the compose buffer's pixel (0, 0)
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::unique_ptr<GdiplusPainter> m_painter;
    std::vector<Rect> m_parts;
};
