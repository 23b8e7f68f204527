#include "canvas/arrow_item.h"

#include <cmath>

ArrowItem::ArrowItem(IItemHost* host) : CanvasItem(host) {
    m_handleCount = 2;
    m_invalidateOnDrag = true;
}

void ArrowItem::GetHandlePoint(int handle, Point& point) const {
    if (handle == 1) {
        point = m_start;
    } else if (handle == 2) {
        point = m_end;
    }
}

CanvasCursor ArrowItem::GetHandleCursor(int /*handle*/) const {
    return CanvasCursor::SizeWE;
}

bool ArrowItem::IsOnItem(int x, int y) {
    if (!m_hitBody) {
        m_hitBody.emplace(m_start, m_end, kBodyWidth * Scale());
    }
    return m_hitBody->Contains({x, y});
}

void ArrowItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    m_hitBody.reset();
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void ArrowItem::MoveHandle(int x, int y, int xWnd, int yWnd, int handle) {
    m_hitBody.reset();
    if (handle == 1) {
        m_start = {x, y};
        m_startWnd = {xWnd, yWnd};
    } else if (handle == 2) {
        m_end = {x, y};
        m_endWnd = {xWnd, yWnd};
    }
}

void ArrowItem::Draw(IPainter& painter) {
    const uint32_t argb = m_tracking ? kTrackingOutlineArgb : ItemArgb();
    // The head is measured in line widths: it grows with the line.
    painter.DrawArrow(m_start, m_end, argb, kLineWidth * Scale(), kHeadHeight, kHeadWidth);
}

void ArrowItem::DrawTracking(IPainter& /*painter*/) {}

void ArrowItem::GetOutline(ItemOutline& outline) const {
    // The head is the widest part; its tip's join may reach past the end point by about a line
    // width, which the band's reach around the end covers too.
    const float width = kLineWidth * Scale();
    const int reach =
        static_cast<int>(std::ceil(width * kHeadWidth / 2.0f + width)) + kOutlineMargin;
    AddStrokeBands(m_start, m_end, reach, outline.bands);
    AddHandleBands(outline.bands);
}

std::unique_ptr<CanvasItem> ArrowItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<ArrowItem>(host);
}
