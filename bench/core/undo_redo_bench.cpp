// One undo and its redo at the top of a history of 100, 1000 and 10000 committed items on a
// 7680 x 4320 picture: a step must cost about the same whatever the history's length (the ratio
// of the largest to the smallest shows it), where the test command only checks what the steps do.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/canvas_panel.h"
#include "canvas/canvas_picture.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"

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

// A picture of a size and no pixels: nothing is painted here.
class SizeOnlyPicture final : public ICanvasPicture {
public:
    int Width() const override { return 7680; }
    int Height() const override { return 4320; }
    void* NativeHandle() const override { return nullptr; }
};

class History {
public:
    explicit History(int itemCount) {
        panel.SetImage(std::make_unique<SizeOnlyPicture>());
        for (int i = 0; i < itemCount; ++i) {
            const Point from{(i * 37) % 7500, (i * 53) % 4200};
            const Point to{from.x + 20 + i % 13, from.y + 15 + i % 7};
            switch (i % 10) {
                case 9:
                    Commit<CCropItemFactory>(from, to);
                    break;
                case 0:
                case 3:
                case 6:
                    Commit<CHighlightItemFactory>(from, to);
                    break;
                case 1:
                case 4:
                case 7:
                    Commit<CArrowItemFactory>(from, to);
                    break;
                default:
                    Commit<CPenItemFactory>(from, to);
                    break;
            }
        }
    }

    NullSurface surface;
    Host host;
    CCanvasPanel panel{&surface, &host};

private:
    template <class TFactory>
    void Commit(Point from, Point to) {
        host.factory = std::make_unique<TFactory>(&panel);
        panel.OnLButtonDown(0, from);
        panel.OnMouseMove(0, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        panel.OnMouseMove(0, to);
        panel.OnLButtonUp(0, to);
    }
};

void UndoRedoStep(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        history.panel.Undo();
        history.panel.Redo();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(UndoRedoStep)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
