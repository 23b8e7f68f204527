// The items that are a rectangle between their two points: crop, highlight and text. Their
// handles are the eight of the rectangle (corners and edge midpoints), they are repainted as
// they are dragged, and while they are drawn they show a veil with a thin outline.
#pragma once

#include "canvas/canvas_item.h"

class RectangleItem : public CanvasItem {
public:
    static constexpr float kTrackingOutlineWidth = 1.5f;
    // How far inside its edges a frame is its body.
    static constexpr int kBodyBand = 10;

    explicit RectangleItem(IItemHost* host);

    void GetHandlePoint(int handle, Point& point) const override;
    CanvasCursor GetHandleCursor(int handle) const override;
    // The border band kBodyBand wide is the body.
    bool IsOnItem(int x, int y) override;
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void MoveHandle(int x, int y, int xWnd, int yWnd, int handle) override;
    // Nothing: the canvas repaints the item while it is dragged.
    void DrawTracking(IPainter& painter) override;
    // While it is drawn: the veil over the rectangle and the bands of its thin outline; then
    // what the kind draws. The handles in either case.
    void GetOutline(ItemOutline& outline) const override;

protected:
    // The outline of the committed item, without the handles: its bounds grown a little.
    virtual void GetCommittedOutline(ItemOutline& outline) const;
    // The look while the item is drawn: the veil over the rectangle and a thin outline inside
    // its edges.
    void DrawTrackingFrame(IPainter& painter, uint32_t veilArgb) const;
};
