// The rectangle exports are cut to. On screen it shades everything outside itself; it never
// changes the picture or the other items.
#pragma once

#include "canvas/rectangle_item.h"

class CropItem : public RectangleItem {
public:
    using RectangleItem::RectangleItem;

    CanvasItemKind GetKind() const override { return CanvasItemKind::Crop; }
    void Draw(IPainter& painter) override;

protected:
    // The shade outside the rectangle: a move changes where the old and the new rectangle
    // differ.
    void GetCommittedOutline(ItemOutline& outline) const override;
};

class CropItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
