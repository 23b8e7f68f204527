// The pointer tool hit-tests every committed item on every mouse move over the picture (to
// choose the cursor, and while dragging). This measures one mouse move of the pointer tool over
// 10, 100 and 1000 committed items of mixed kinds on a 3840 x 2160 picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"
#include "canvas_bench_support.h"

namespace {

using bench_canvas::BenchCanvas;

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
                    canvas.Commit<HighlightItemFactory>({from, to});
                    break;
                case 1:
                    canvas.Commit<ArrowItemFactory>({from, to});
                    break;
                case 2:
                    // A closed loop, so the stroke has a body.
                    canvas.Commit<PenItemFactory>({from, {to.x, from.y}, to, {from.x, to.y}, from});
                    break;
                default:
                    canvas.Commit<CropItemFactory>({from, to});
                    break;
            }
        }
        canvas.host.factory = std::make_unique<PointerItemFactory>(&canvas.canvas);
        for (int i = 0; i < 256; ++i) {
            moves.push_back({x(random), y(random)});
        }
    }

    BenchCanvas canvas;
    std::vector<Point> moves;
};

void PointerMouseMove(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        scene.canvas.canvas.OnMouseMove(0, scene.moves[next]);
        next = (next + 1) % scene.moves.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(PointerMouseMove)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
