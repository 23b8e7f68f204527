// A canvas wired to a fake surface and a fake editor, with helpers that drive it the way
// the drawing surface does.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "canvas/arrow_item.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"
#include "canvas_fakes.h"

namespace canvas_test {

// An item standing in for the text item: it counts the edit calls the canvas and the pointer
// tool make.
class EditCountingItem : public CanvasItem {
public:
    explicit EditCountingItem(IItemHost* host) : CanvasItem(host) {
        m_handleCount = 8;
        m_invalidateOnDrag = true;
    }
    CanvasItemKind GetKind() const override { return CanvasItemKind::Text; }
    bool IsOnItem(int x, int y) override { return PtInRect(GetRect(), {x, y}); }
    void BeginEdit() override { ++beginEdits; }
    void EndEdit() override { ++endEdits; }
    void Draw(IPainter& /*painter*/) override {}
    void DrawTracking(IPainter& /*painter*/) override {}

    int beginEdits = 0;
    int endEdits = 0;
};

class EditCountingItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override {
        return std::make_unique<EditCountingItem>(host);
    }
};

class CanvasTest : public ::testing::Test {
protected:
    template <class TFactory>
    void UseTool() {
        host.factory = std::make_unique<TFactory>(&canvas);
    }

    void Press(Point point) { canvas.OnLButtonDown(0, point); }
    void MoveTo(Point point) { canvas.OnMouseMove(0, point); }
    void Release(Point point) { canvas.OnLButtonUp(0, point); }
    // What the system delivers for a double click: press, release, double click, release.
    void DoubleClick(Point point) {
        Press(point);
        Release(point);
        canvas.OnLButtonDblClk(0, point);
        Release(point);
    }

    // Presses, moves through the points and releases at the last one. Returns the newest
    // committed item, or null when there is none.
    CanvasItem* Drag(std::initializer_list<Point> points) {
        const Point* point = points.begin();
        Press(*point);
        for (++point; point != points.end(); ++point) {
            MoveTo(*point);
        }
        Release(*(points.end() - 1));
        return canvas.GetItems().empty() ? nullptr : canvas.GetItems().back().get();
    }

    // Commits a shape drawn with the given tool from one corner to the other.
    template <class TFactory>
    CanvasItem* Commit(Point from, Point to) {
        UseTool<TFactory>();
        return Drag({from, to});
    }

    void GivePicture(int width = 400, int height = 300) {
        canvas.SetImage(std::make_unique<FakePicture>(width, height));
    }

    std::vector<std::string> Render(const Rect& update) {
        FakeComposer composer;
        canvas.OnPaint(update, composer);
        return composer.drawn;
    }

    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
};

}  // namespace canvas_test
