// A numbered step: a round badge in the item's color with its number in a contrasting ink.
//
// A click places a badge centred on the pointer; while the button is held the badge follows
// the pointer. A placed badge always has extent, so the release commits it like any shape. The
// canvas numbers the badges 1, 2, 3, ... in the order of its list, so deleting, undoing or redoing
// one renumbers the others, and moving one keeps its number. The badge's size follows the picture's
// scale.
#pragma once

#include <cstdint>

#include "canvas/canvas_item.h"

// The ink that reads on a fill of the COLORREF: black on light colors, white on dark ones.
uint32_t ContrastingInkArgb(uint32_t colorRef);

class StepItem : public CanvasItem {
public:
    // The badge's radius at scale 1.
    static constexpr int kRadius = 13;

    explicit StepItem(IItemHost* host);

    CanvasItemKind GetKind() const override { return CanvasItemKind::Step; }
    // The corners of the badge's square: they show the selection; like a pen stroke's ends they
    // have no cursor and cannot be dragged, as a badge keeps its size.
    void GetHandlePoint(int handle, Point& point) const override;
    // The disc is the body.
    bool IsOnItem(int x, int y) override;
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void Draw(IPainter& painter) override;
    // Nothing: the canvas repaints the badge as it follows the pointer.
    void DrawTracking(IPainter& painter) override;

    // The press places the badge, with the number the next badge gets.
    void OnLButtonDown(const Point& surfacePoint, const Point& point) override;
    void OnMouseMove(const Point& surfacePoint, const Point& point) override;

    Point GetCenter() const;

    // Set by the canvas's document.
    int m_number = 1;

private:
    // Centres the badge on the picture point.
    void PlaceAt(const Point& point);
};

class StepItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
