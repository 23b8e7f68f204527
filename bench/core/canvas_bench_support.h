// What the canvas benchmarks share: a surface and a host that do nothing, a picture of a size
// without pixels, and committing an item the way the user does, by a drag of its tool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/canvas_host.h"
#include "canvas/canvas.h"
#include "canvas/canvas_picture.h"
#include "canvas/canvas_surface.h"
#include "canvas/painter.h"

namespace bench_canvas {

class NullSurface final : public ICanvasSurface {
public:
    void SetListener(ISurfaceListener*) override {}
    void Invalidate(const Rect&, bool) override {}
    void InvalidateAll(bool) override {}
    void UpdateNow() override {}
    void SetCursor(CanvasCursor) override {}
    std::unique_ptr<IPainter> CreateTrackingPainter() override { return nullptr; }
    void ShowContextMenu(Point) override {}
};

class Host final : public ICanvasHost {
public:
    CanvasItemFactory* GetCurrentFactory() override { return factory.get(); }
    uint32_t GetCurrentColor() override { return 0x000000FF; }
    std::unique_ptr<CanvasItemFactory> factory;
};

// A picture of a size and no pixels: nothing is painted in the benchmarks.
class SizeOnlyPicture final : public ICanvasPicture {
public:
    SizeOnlyPicture(int width, int height) : m_width(width), m_height(height) {}
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    const uint32_t* Pixels() const override { return nullptr; }

private:
    int m_width;
    int m_height;
};

// A canvas with its surface and host.
struct BenchCanvas {
    NullSurface surface;
    Host host;
    Canvas canvas{&surface, &host};

    // Commits an item of the tool by a press at the path's start, moves along it and a release
    // at its end.
    template <class TFactory>
    void Commit(const std::vector<Point>& path) {
        host.factory = std::make_unique<TFactory>(&canvas);
        canvas.OnLButtonDown(0, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            canvas.OnMouseMove(0, path[i]);
        }
        canvas.OnLButtonUp(0, path.back());
    }
};

}  // namespace bench_canvas
