#include "canvas/crop_item.h"

#include "canvas/eight_handles.h"

CCropItem::CCropItem(CCanvasPanel* pPanel) : CCanvasItem(pPanel) {
    m_nHandleCount = kEightHandleCount;
    m_bInvalidateOnDrag = true;
}

void CCropItem::GetHandlePoint(int nHandle, Point& pt) const {
    pt = EightHandlePoint(GetRect(), nHandle);
}

CanvasCursor CCropItem::GetHandleCursor(int nHandle) const {
    return EightHandleCursor(nHandle);
}

bool CCropItem::IsOnItem(int x, int y) {
    return IsInBorderBand(GetRect(), {x, y}, kBodyBand);
}

void CCropItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void CCropItem::MoveHandle(int x, int y, int xWnd, int yWnd, int nHandle) {
    EightHandleMove(*this, x, y, xWnd, yWnd, nHandle);
}

void CCropItem::Draw(IPainter& painter) {
    const Rect bounds = GetRect();
    if (m_bTracking) {
        painter.FillRectangle(bounds, kCropVeilArgb);
        painter.DrawRectangle(bounds, kTrackingOutlineArgb, kTrackingOutlineWidth,
                              StrokeAlignment::Inset, LineJoin::Miter);
        return;
    }
    // Drawn after every other item, so the shade covers them too.
    painter.FillClipExcept(bounds, kCropShadeArgb);
}

void CCropItem::DrawTracking(IPainter& /*painter*/) {}

std::unique_ptr<CCanvasItem> CCropItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CCropItem>(pPanel);
}
