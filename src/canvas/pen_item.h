// A free-hand stroke: the mouse points of one drag joined by straight lines.
#pragma once

#include <optional>
#include <vector>

#include "canvas/body_geometry.h"
#include "canvas/canvas_item.h"

class PenItem : public CanvasItem {
public:
    static constexpr float kLineWidth = 3.0f;

    explicit PenItem(IItemHost* host);

    CanvasItemKind GetKind() const override { return CanvasItemKind::Pen; }
    void GetHandlePoint(int handle, Point& point) const override;
    // A body enclosed by the stroke closed back to its first point; a stroke that encloses no
    // area cannot be hit.
    bool IsOnItem(int x, int y) override;
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void Draw(IPainter& painter) override;
    // The newest segment, straight onto the surface.
    void DrawTracking(IPainter& painter) override;
    // Bands along the stroke's segments, and the handles.
    void GetOutline(ItemOutline& outline) const override;
    void OnLButtonDown(const Point& surfacePoint, const Point& point) override;
    void OnLButtonUp(const Point& surfacePoint, const Point& point) override;
    void OnMouseMove(const Point& surfacePoint, const Point& point) override;

    bool HasHitCache() const { return m_hitBody.has_value(); }

    std::vector<Point> m_points;  // picture coordinates, in drawing order
    Point m_lastWnd;              // the newest mouse point, surface coordinates
    Point m_prevWnd;              // the mouse point before it

private:
    void AddPoint(const Point& surfacePoint, const Point& point);

    // Built on the first body test, dropped whenever the points change.
    std::optional<EvenOddPolygon> m_hitBody;
};

class PenItemFactory : public CanvasItemFactory {
public:
    using CanvasItemFactory::CanvasItemFactory;
    void OnMouseMove(int xWnd, int yWnd, int x, int y) override;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
