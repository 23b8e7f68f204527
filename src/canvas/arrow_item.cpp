#include "canvas/arrow_item.h"

#include <cmath>

ArrowItem::ArrowItem(Canvas* pPanel) : CanvasItem(pPanel) {
    m_nHandleCount = 2;
    m_bInvalidateOnDrag = true;
}

void ArrowItem::GetHandlePoint(int nHandle, Point& pt) const {
    if (nHandle == 1) {
        pt = m_ptStart;
    } else if (nHandle == 2) {
        pt = m_ptEnd;
    }
}

CanvasCursor ArrowItem::GetHandleCursor(int /*nHandle*/) const {
    return CanvasCursor::SizeWE;
}

bool ArrowItem::IsOnItem(int x, int y) {
    if (!m_hitBody) {
        m_hitBody.emplace(m_ptStart, m_ptEnd, kBodyWidth * Scale());
    }
    return m_hitBody->Contains({x, y});
}

void ArrowItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    m_hitBody.reset();
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void ArrowItem::MoveHandle(int x, int y, int xWnd, int yWnd, int nHandle) {
    m_hitBody.reset();
    if (nHandle == 1) {
        m_ptStart = {x, y};
        m_ptStartWnd = {xWnd, yWnd};
    } else if (nHandle == 2) {
        m_ptEnd = {x, y};
        m_ptEndWnd = {xWnd, yWnd};
    }
}

void ArrowItem::Draw(IPainter& painter) {
    const uint32_t argb = m_bTracking ? kTrackingOutlineArgb : ItemArgb();
    // The head is measured in line widths: it grows with the line.
    painter.DrawArrow(m_ptStart, m_ptEnd, argb, kLineWidth * Scale(), kHeadHeight, kHeadWidth);
}

void ArrowItem::DrawTracking(IPainter& /*painter*/) {}

void ArrowItem::GetOutline(ItemOutline& outline) const {
    // The head is the widest part; its tip's join may reach past the end point by about a line
    // width, which the band's reach around the end covers too.
    const float width = kLineWidth * Scale();
    const int reach =
        static_cast<int>(std::ceil(width * kHeadWidth / 2.0f + width)) + kOutlineMargin;
    AddStrokeBands(m_ptStart, m_ptEnd, reach, outline.bands);
    AddHandleBands(outline.bands);
}

std::unique_ptr<CanvasItem> ArrowItemFactory::CreateItem(Canvas* pPanel) {
    return std::make_unique<ArrowItem>(pPanel);
}
