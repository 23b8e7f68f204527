// A colored rectangular frame.
#pragma once

#include "canvas/rectangle_item.h"

class CHighlightItem : public CRectangleItem {
public:
    static constexpr float kFrameWidth = 3.0f;

    using CRectangleItem::CRectangleItem;

    CanvasItemKind GetKind() const override { return CanvasItemKind::Highlight; }
    void Draw(IPainter& painter) override;

protected:
    // The four bands of the frame.
    void GetCommittedOutline(ItemOutline& outline) const override;
};

class CHighlightItemFactory : public CCrossCursorFactory {
public:
    using CCrossCursorFactory::CCrossCursorFactory;
    std::unique_ptr<CCanvasItem> CreateItem(CCanvasPanel* pPanel) override;
};
