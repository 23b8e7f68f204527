// The rectangle exports are cut to. On screen it shades everything outside itself; it never
// changes the picture or the other items.
#pragma once

#include "canvas/canvas_item.h"

class CCropItem : public CCanvasItem {
public:
    static constexpr float kTrackingOutlineWidth = 1.5f;
    static constexpr int kBodyBand = 10;

    explicit CCropItem(CCanvasPanel* pPanel);

    CanvasItemKind GetKind() const override { return CanvasItemKind::Crop; }
    void GetHandlePoint(int nHandle, Point& pt) const override;
    CanvasCursor GetHandleCursor(int nHandle) const override;
    bool IsOnItem(int x, int y) override;
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void MoveHandle(int x, int y, int xWnd, int yWnd, int nHandle) override;
    void Draw(IPainter& painter) override;
    void DrawTracking(IPainter& painter) override;
};

class CCropItemFactory : public CCrossCursorFactory {
public:
    using CCrossCursorFactory::CCrossCursorFactory;
    std::unique_ptr<CCanvasItem> CreateItem(CCanvasPanel* pPanel) override;
};
