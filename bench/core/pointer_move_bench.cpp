// The pointer tool hit-tests every committed item on every mouse move over the picture (to
// choose the cursor, and while dragging). This measures one mouse move of the pointer tool over
// 10, 100 and 1000 committed items of mixed kinds on a 3840 x 2160 picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/canvas_panel.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"

namespace {

class NullSurface final : public ICanvasSurface {
public:
    void Invalidate(const Rect&, bool) override {}
    void InvalidateAll(bool) override {}
    void UpdateNow() override {}
    void SetCursor(CanvasCursor) override {}
    std::unique_ptr<IPainter> CreateTrackingPainter() override { return nullptr; }
    void ShowContextMenu(Point) override {}
};

class Host final : public ICanvasHost {
public:
    CCanvasItemFactory* GetCurrentFactory() override { return factory.get(); }
    uint32_t GetCurrentColor() override { return 0x000000FF; }
    std::unique_ptr<CCanvasItemFactory> factory;
};

class Scene {
public:
    explicit Scene(int itemCount) {
        std::mt19937 random(itemCount);
        std::uniform_int_distribution<int> x(0, 3700);
        std::uniform_int_distribution<int> y(0, 2000);
        std::uniform_int_distribution<int> size(20, 140);
        for (int i = 0; i < itemCount; ++i) {
            const Point from{x(random), y(random)};
            const Point to{from.x + size(random), from.y + size(random)};
            switch (i % 4) {
                case 0:
                    Commit<CHighlightItemFactory>({from, to});
                    break;
                case 1:
                    Commit<CArrowItemFactory>({from, to});
                    break;
                case 2:
                    // A closed loop, so the stroke has a body.
                    Commit<CPenItemFactory>({from, {to.x, from.y}, to, {from.x, to.y}, from});
                    break;
                default:
                    Commit<CCropItemFactory>({from, to});
                    break;
            }
        }
        host.factory = std::make_unique<CPointerItemFactory>(&panel);
        for (int i = 0; i < 256; ++i) {
            moves.push_back({x(random), y(random)});
        }
    }

    NullSurface surface;
    Host host;
    CCanvasPanel panel{&surface, &host};
    std::vector<Point> moves;

private:
    template <class TFactory>
    void Commit(std::vector<Point> path) {
        host.factory = std::make_unique<TFactory>(&panel);
        panel.OnLButtonDown(0, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            panel.OnMouseMove(0, path[i]);
        }
        panel.OnLButtonUp(0, path.back());
    }
};

void PointerMouseMove(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        scene.panel.OnMouseMove(0, scene.moves[next]);
        next = (next + 1) % scene.moves.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(PointerMouseMove)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
