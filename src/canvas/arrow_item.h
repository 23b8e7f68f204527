// A straight arrow from the press point to where the drag ended, head at the end.
#pragma once

#include <optional>

#include "canvas/body_geometry.h"
#include "canvas/canvas_item.h"

class ArrowItem : public CanvasItem {
public:
    // Drawing: a 1.75 line with a filled head 4 line widths long and wide.
    static constexpr float kLineWidth = 1.75f;
    static constexpr float kHeadHeight = 4.0f;
    static constexpr float kHeadWidth = 4.0f;
    // The body is the line widened by a pen this wide.
    static constexpr float kBodyWidth = 7.0f;

    explicit ArrowItem(IItemHost* host);

    CanvasItemKind GetKind() const override { return CanvasItemKind::Arrow; }
    void GetHandlePoint(int handle, Point& point) const override;
    CanvasCursor GetHandleCursor(int handle) const override;
    bool IsOnItem(int x, int y) override;
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void MoveHandle(int x, int y, int xWnd, int yWnd, int handle) override;
    void Draw(IPainter& painter) override;
    void DrawTracking(IPainter& painter) override;
    // A band along the line as wide as the head, and the handles.
    void GetOutline(ItemOutline& outline) const override;

    bool HasHitCache() const { return m_hitBody.has_value(); }

private:
    // Built on the first body test, dropped whenever the points move.
    std::optional<WideSegment> m_hitBody;
};

class ArrowItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
