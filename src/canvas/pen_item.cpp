/*
 * Collects the mouse points of a drag in m_points and draws them as joined segments. A press
 * restarts the list, moves and the release append to it while m_tracking is set, and DrawTracking
 * paints just the stretch between the last two surface points. Each method here that changes the
 * points also drops m_hitBody, which the next IsOnItem rebuilds.
 */
#include "canvas/pen_item.h"

#include <cmath>

#include "canvas/item_host.h"

PenItem::PenItem(IItemHost* host) : CanvasItem(host) {
    m_handleCount = 2;
}

void PenItem::GetHandlePoint(int handle, Point& point) const {
    // Any other handle number leaves the caller's point unchanged.
    if (handle == 1) {
        point = m_start;
    } else if (handle == 2) {
        point = m_end;
    }
}

bool PenItem::IsOnItem(int x, int y) {
    if (!m_hitBody) {
        m_hitBody.emplace(m_points);
    }
    return m_hitBody->Contains(m_points, {x, y});
}

void PenItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    m_hitBody.reset();
    for (Point& point : m_points) {
        point = OffsetPoint(point, dx, dy);
    }
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void PenItem::Draw(IPainter& painter) {
    const uint32_t argb = ItemArgb();
    // Starts at the second point, so a stroke of one point draws nothing.
    for (size_t i = 1; i < m_points.size(); ++i) {
        painter.DrawLine(m_points[i - 1], m_points[i], argb, kLineWidth * Scale());
    }
}

void PenItem::GetOutline(ItemOutline& outline) const {
    // Half the width lies on either side of the line: at Scale() 1, 1.5 rounds up to 2, plus the
    // margin.
    const int reach = static_cast<int>(std::ceil(kLineWidth * Scale() / 2.0f)) + kOutlineMargin;
    for (size_t i = 1; i < m_points.size(); ++i) {
        AddStrokeBands(m_points[i - 1], m_points[i], reach, outline.bands);
    }
    AddHandleBands(outline.bands);
}

void PenItem::DrawTracking(IPainter& painter) {
    painter.DrawLine(m_prevWnd, m_lastWnd, ItemArgb(), kLineWidth * Scale());
}

void PenItem::AddPoint(const Point& surfacePoint, const Point& point) {
    m_hitBody.reset();
    m_points.push_back(point);
    m_prevWnd = m_lastWnd;
    m_lastWnd = surfacePoint;
}

void PenItem::OnLButtonDown(const Point& surfacePoint, const Point& point) {
    CanvasItem::OnLButtonDown(surfacePoint, point);
    // A stroke that was not committed is abandoned, so no segment joins it to the new one.
    m_hitBody.reset();
    m_points.clear();
    AddPoint(surfacePoint, point);
}

void PenItem::OnMouseMove(const Point& surfacePoint, const Point& point) {
    if (m_tracking) {
        AddPoint(surfacePoint, point);
    }
    CanvasItem::OnMouseMove(surfacePoint, point);
}

void PenItem::OnLButtonUp(const Point& surfacePoint, const Point& point) {
    // Added before the base handler runs, so the stroke already includes the release point when
    // that handler sees it.
    if (m_tracking) {
        AddPoint(surfacePoint, point);
    }
    CanvasItem::OnLButtonUp(surfacePoint, point);
}

void PenItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {
    m_host->SetCursor(CanvasCursor::Pen);
}

std::unique_ptr<CanvasItem> PenItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<PenItem>(host);
}
