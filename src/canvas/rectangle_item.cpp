/*
 * Shares the geometry of rectangular items: handle positions, cursors and resizing all go through
 * the eight-handle helpers. GetOutline() reports either the look during the drag or the committed
 * one, which derived kinds can replace, and then adds the handles.
 */
#include "canvas/rectangle_item.h"

#include <cmath>

#include "canvas/eight_handles.h"

RectangleItem::RectangleItem(IItemHost* host) : CanvasItem(host) {
    m_handleCount = kEightHandleCount;
    m_invalidateOnDrag = true;
}

void RectangleItem::GetHandlePoint(int handle, Point& point) const {
    point = EightHandlePoint(GetRect(), handle);
}

CanvasCursor RectangleItem::GetHandleCursor(int handle) const {
    return EightHandleCursor(handle);
}

bool RectangleItem::IsOnItem(int x, int y) {
    return IsInBorderBand(GetRect(), {x, y}, ScaledPixels(kBodyBand));
}

void RectangleItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void RectangleItem::MoveHandle(int x, int y, int xWnd, int yWnd, int handle) {
    EightHandleMove(*this, x, y, xWnd, yWnd, handle);
}

void RectangleItem::DrawTracking(IPainter& /*painter*/) {}

void RectangleItem::GetOutline(ItemOutline& outline) const {
    if (m_tracking) {
        outline.veil = GetRect();
        // Must cover the stroke that DrawTrackingFrame() draws, so it uses the same scaled width,
        // rounded up: at scale 1, 1.5 becomes 2, plus the margin. Rounding down could leave part
        // of the stroke out of the outline.
        AddEdgeBands(outline.veil, kOutlineMargin,
                     static_cast<int>(std::ceil(kTrackingOutlineWidth * Scale())) + kOutlineMargin,
                     outline.bands);
    } else {
        GetCommittedOutline(outline);
    }
    AddHandleBands(outline.bands);
}

void RectangleItem::GetCommittedOutline(ItemOutline& outline) const {
    outline.bands.push_back(InflateRect(GetRect(), kOutlineMargin));
}

void RectangleItem::DrawTrackingFrame(IPainter& painter, uint32_t veilArgb) const {
    const Rect bounds = GetRect();
    painter.FillRectangle(bounds, veilArgb);
    painter.DrawRectangle(bounds, kTrackingOutlineArgb, kTrackingOutlineWidth * Scale(),
                          StrokeAlignment::Inset, LineJoin::Miter);
}
