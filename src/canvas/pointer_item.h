// The selection tool: selects, moves and resizes the committed items. It is an item so that the
// canvas drives it like every other tool, but it is never committed and draws nothing.
#pragma once

#include "canvas/canvas_item.h"

class PointerItem : public CanvasItem {
public:
    // What the current drag does.
    enum Mode {
        kModeNone = 0,
        kModeMove = 1,        // move the canvas's selected item
        kModeHandle = 2,      // drag handle m_handle of m_target
        kModeDblClicked = 3,  // an item was selected by a double click; dragging does nothing
    };

    explicit PointerItem(IItemHost* host);

    CanvasItemKind GetKind() const override { return CanvasItemKind::Pointer; }
    void Draw(IPainter& painter) override;
    // Nothing: the pointer draws nothing.
    void GetOutline(ItemOutline& /*outline*/) const override {}
    void DrawTracking(IPainter& painter) override;
    void OnLButtonDown(const Point& surfacePoint, const Point& point) override;
    void OnMouseMove(const Point& surfacePoint, const Point& point) override;
    void OnLButtonDblClk(const Point& surfacePoint, const Point& point) override;

    int m_mode = kModeNone;
    CanvasItem* m_target = nullptr;  // not owned
    int m_handle = 0;
    Point m_last;     // the previous mouse point, picture coordinates
    Point m_lastWnd;  // the same in surface coordinates

private:
    // The first committed item whose body lies under the point, or null.
    CanvasItem* FirstBodyHit(const Point& point) const;
    // Runs an edit of one item and repaints what it covered before and after.
    template <class Edit>
    void EditWithRepaint(CanvasItem& item, Edit edit);
};

class PointerItemFactory : public CanvasItemFactory {
public:
    using CanvasItemFactory::CanvasItemFactory;
    // The cursor tells what a press would do at the point.
    void OnMouseMove(int xWnd, int yWnd, int x, int y) override;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
