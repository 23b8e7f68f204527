// One undo and its redo at the top of a history of 100, 1000 and 10000 committed items on a
// 7680 x 4320 picture: a step must cost about the same whatever the history's length (the ratio
// of the largest to the smallest shows it), where the test command only checks what the steps do.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas_bench_support.h"

namespace {

using bench_canvas::BenchCanvas;
using bench_canvas::SizeOnlyPicture;

class History {
public:
    explicit History(int itemCount) {
        canvas.canvas.SetImage(std::make_unique<SizeOnlyPicture>(7680, 4320));
        for (int i = 0; i < itemCount; ++i) {
            const Point from{(i * 37) % 7500, (i * 53) % 4200};
            const Point to{from.x + 20 + i % 13, from.y + 15 + i % 7};
            const std::vector<Point> drag{from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to};
            switch (i % 10) {
                case 9:
                    canvas.Commit<CropItemFactory>(drag);
                    break;
                case 0:
                case 3:
                case 6:
                    canvas.Commit<HighlightItemFactory>(drag);
                    break;
                case 1:
                case 4:
                case 7:
                    canvas.Commit<ArrowItemFactory>(drag);
                    break;
                default:
                    canvas.Commit<PenItemFactory>(drag);
                    break;
            }
        }
    }

    BenchCanvas canvas;
};

void UndoRedoStep(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        history.canvas.canvas.Undo();
        history.canvas.canvas.Redo();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(UndoRedoStep)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
