#include "canvas/pen_item.h"

#include <cmath>

#include "canvas/canvas_panel.h"

CPenItem::CPenItem(CCanvasPanel* pPanel) : CCanvasItem(pPanel) {
    m_nHandleCount = 2;
}

void CPenItem::GetHandlePoint(int nHandle, Point& pt) const {
    if (nHandle == 1) {
        pt = m_ptStart;
    } else if (nHandle == 2) {
        pt = m_ptEnd;
    }
}

bool CPenItem::IsOnItem(int x, int y) {
    if (!m_hitBody) {
        m_hitBody.emplace(m_points);
    }
    return m_hitBody->Contains(m_points, {x, y});
}

void CPenItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    m_hitBody.reset();
    for (Point& pt : m_points) {
        pt = OffsetPoint(pt, dx, dy);
    }
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void CPenItem::Draw(IPainter& painter) {
    const uint32_t argb = ItemArgb();
    for (size_t i = 1; i < m_points.size(); ++i) {
        painter.DrawLine(m_points[i - 1], m_points[i], argb, kLineWidth * Scale());
    }
}

void CPenItem::GetOutline(ItemOutline& outline) const {
    const int reach = static_cast<int>(std::ceil(kLineWidth * Scale() / 2.0f)) + kOutlineMargin;
    for (size_t i = 1; i < m_points.size(); ++i) {
        AddStrokeBands(m_points[i - 1], m_points[i], reach, outline.bands);
    }
    AddHandleBands(outline.bands);
}

void CPenItem::DrawTracking(IPainter& painter) {
    painter.DrawLine(m_ptPrevWnd, m_ptLastWnd, ItemArgb(), kLineWidth * Scale());
}

void CPenItem::AddPoint(const Point& ptWnd, const Point& pt) {
    m_hitBody.reset();
    m_points.push_back(pt);
    m_ptPrevWnd = m_ptLastWnd;
    m_ptLastWnd = ptWnd;
}

void CPenItem::OnLButtonDown(const Point& ptWnd, const Point& pt) {
    CCanvasItem::OnLButtonDown(ptWnd, pt);
    // A stroke that was not committed is abandoned, so no segment joins it to the new one.
    m_hitBody.reset();
    m_points.clear();
    AddPoint(ptWnd, pt);
}

void CPenItem::OnMouseMove(const Point& ptWnd, const Point& pt) {
    if (m_bTracking) {
        AddPoint(ptWnd, pt);
    }
    CCanvasItem::OnMouseMove(ptWnd, pt);
}

void CPenItem::OnLButtonUp(const Point& ptWnd, const Point& pt) {
    if (m_bTracking) {
        AddPoint(ptWnd, pt);
    }
    CCanvasItem::OnLButtonUp(ptWnd, pt);
}

void CPenItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {
    m_pPanel->SetCursor(CanvasCursor::Pen);
}

std::unique_ptr<CCanvasItem> CPenItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CPenItem>(pPanel);
}
