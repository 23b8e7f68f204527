// A colored rectangular frame.
#pragma once

#include "canvas/rectangle_item.h"

// Takes its construction from RectangleItem and supplies its own kind, drawing and committed
// outline.
class HighlightItem : public RectangleItem {
public:
    // Draw and GetCommittedOutline both multiply this by Scale(); if they differed, the bands
    // could miss part of the frame.
    static constexpr float kFrameWidth = 3.0f;

    using RectangleItem::RectangleItem;

    CanvasItemKind GetKind() const override { return CanvasItemKind::Highlight; }
    void Draw(IPainter& painter) override;

protected:
    // The four bands of the frame.
    void GetCommittedOutline(ItemOutline& outline) const override;
};

class HighlightItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
