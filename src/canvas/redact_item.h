// An opaque box in the item's color over a part of the picture, to hide what lies there.
//
// The box is one flat color, never a blur or a pixelation of what it covers: averages of hidden
// text can be read back. Every picture pixel inside the rectangle is covered whole, so nothing
// of the original shows through an anti-aliased edge. The canvas draws redactions above the
// picture and below every other item.
#pragma once

#include "canvas/rectangle_item.h"

class RedactItem : public RectangleItem {
public:
    using RectangleItem::RectangleItem;

    CanvasItemKind GetKind() const override { return CanvasItemKind::Redact; }
    // The whole box is the body: it is all the user sees of it.
    bool IsOnItem(int x, int y) override;
    void Draw(IPainter& painter) override;

protected:
    void GetCommittedOutline(ItemOutline& outline) const override;
};

class RedactItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
