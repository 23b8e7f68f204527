#include "canvas/pen_item.h"

#include <cmath>

#include "canvas/item_host.h"

PenItem::PenItem(IItemHost* host) : CanvasItem(host) {
    m_handleCount = 2;
}

void PenItem::GetHandlePoint(int nHandle, Point& pt) const {
    if (nHandle == 1) {
        pt = m_start;
    } else if (nHandle == 2) {
        pt = m_end;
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
    for (Point& pt : m_points) {
        pt = OffsetPoint(pt, dx, dy);
    }
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void PenItem::Draw(IPainter& painter) {
    const uint32_t argb = ItemArgb();
    for (size_t i = 1; i < m_points.size(); ++i) {
        painter.DrawLine(m_points[i - 1], m_points[i], argb, kLineWidth * Scale());
    }
}

void PenItem::GetOutline(ItemOutline& outline) const {
    const int reach = static_cast<int>(std::ceil(kLineWidth * Scale() / 2.0f)) + kOutlineMargin;
    for (size_t i = 1; i < m_points.size(); ++i) {
        AddStrokeBands(m_points[i - 1], m_points[i], reach, outline.bands);
    }
    AddHandleBands(outline.bands);
}

void PenItem::DrawTracking(IPainter& painter) {
    painter.DrawLine(m_prevWnd, m_lastWnd, ItemArgb(), kLineWidth * Scale());
}

void PenItem::AddPoint(const Point& ptWnd, const Point& pt) {
    m_hitBody.reset();
    m_points.push_back(pt);
    m_prevWnd = m_lastWnd;
    m_lastWnd = ptWnd;
}

void PenItem::OnLButtonDown(const Point& ptWnd, const Point& pt) {
    CanvasItem::OnLButtonDown(ptWnd, pt);
    // A stroke that was not committed is abandoned, so no segment joins it to the new one.
    m_hitBody.reset();
    m_points.clear();
    AddPoint(ptWnd, pt);
}

void PenItem::OnMouseMove(const Point& ptWnd, const Point& pt) {
    if (m_tracking) {
        AddPoint(ptWnd, pt);
    }
    CanvasItem::OnMouseMove(ptWnd, pt);
}

void PenItem::OnLButtonUp(const Point& ptWnd, const Point& pt) {
    if (m_tracking) {
        AddPoint(ptWnd, pt);
    }
    CanvasItem::OnLButtonUp(ptWnd, pt);
}

void PenItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {
    m_host->SetCursor(CanvasCursor::Pen);
}

std::unique_ptr<CanvasItem> PenItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<PenItem>(host);
}
