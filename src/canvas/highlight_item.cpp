#include "canvas/highlight_item.h"

#include "canvas/eight_handles.h"

CHighlightItem::CHighlightItem(CCanvasPanel* pPanel) : CCanvasItem(pPanel) {
    m_nHandleCount = kEightHandleCount;
    m_bInvalidateOnDrag = true;
}

void CHighlightItem::GetHandlePoint(int nHandle, Point& pt) const {
    pt = EightHandlePoint(GetRect(), nHandle);
}

CanvasCursor CHighlightItem::GetHandleCursor(int nHandle) const {
    return EightHandleCursor(nHandle);
}

bool CHighlightItem::IsOnItem(int x, int y) {
    return IsInBorderBand(GetRect(), {x, y}, kBodyBand);
}

void CHighlightItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void CHighlightItem::MoveHandle(int x, int y, int xWnd, int yWnd, int nHandle) {
    EightHandleMove(*this, x, y, xWnd, yWnd, nHandle);
}

void CHighlightItem::Draw(IPainter& painter) {
    const Rect bounds = GetRect();
    if (m_bTracking) {
        painter.FillRectangle(bounds, kWhiteVeilArgb);
        painter.DrawRectangle(bounds, kTrackingOutlineArgb, kTrackingOutlineWidth,
                              StrokeAlignment::Inset, LineJoin::Miter);
        return;
    }
    painter.DrawRectangle(bounds, ItemArgb(), kFrameWidth, StrokeAlignment::Inset, LineJoin::Miter);
}

void CHighlightItem::DrawTracking(IPainter& /*painter*/) {}

std::unique_ptr<CCanvasItem> CHighlightItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CHighlightItem>(pPanel);
}
