#include "canvas/canvas_item.h"

#include <cmath>

#include "canvas/item_host.h"
#include "canvas/view_transform.h"

namespace {

// How far the dragged bounds are grown before invalidating, to cover pens and handles.
constexpr int kDragMargin = 6;
// A handle square reaches this far from its point on every side: 7 x 7 pixels.
constexpr int kHandleReach = 3;

}  // namespace

CanvasItem::CanvasItem(IItemHost* host) : m_host(host) {}

float CanvasItem::Scale() const {
    const ICanvasPicture* picture = m_host != nullptr ? m_host->GetPicture() : nullptr;
    return picture != nullptr ? picture->Scale() : 1.0f;
}

int CanvasItem::ScaledPixels(int pixels) const {
    return static_cast<int>(std::lround(static_cast<float>(pixels) * Scale()));
}

int CanvasItem::GetHandleCount() const {
    return m_handleCount;
}

void CanvasItem::GetHandlePoint(int /*handle*/, Point& point) const {
    point = {0, 0};
}

void CanvasItem::GetHandleRect(int handle, Rect& rect) const {
    Point point{0, 0};
    GetHandlePoint(handle, point);
    const int reach = ScaledPixels(kHandleReach);
    rect = {point.x - reach, point.y - reach, point.x + reach + 1, point.y + reach + 1};
}

CanvasCursor CanvasItem::GetHandleCursor(int /*handle*/) const {
    return CanvasCursor::None;
}

void CanvasItem::DrawHandles(IPainter& painter) {
    if (!m_selected) {
        return;
    }
    for (int n = 1; n <= GetHandleCount(); ++n) {
        Rect rect;
        GetHandleRect(n, rect);
        painter.FillRectangle(rect, kHandleArgb);
    }
}

int CanvasItem::HitTest(int x, int y) {
    if (m_selected) {
        for (int n = 1; n <= GetHandleCount(); ++n) {
            Rect rect;
            GetHandleRect(n, rect);
            if (PtInRect(rect, {x, y})) {
                return n;
            }
        }
    }
    return IsOnItem(x, y) ? kHitBody : kHitNothing;
}

bool CanvasItem::IsOnItem(int /*x*/, int /*y*/) {
    return false;
}

void CanvasItem::Move(int /*dx*/, int /*dy*/, int /*dxWnd*/, int /*dyWnd*/) {}

void CanvasItem::MoveHandle(int /*x*/, int /*y*/, int /*xWnd*/, int /*yWnd*/, int /*handle*/) {}

void CanvasItem::BeginEdit() {}

void CanvasItem::EndEdit() {}

void CanvasItem::OnLButtonDown(const Point& surfacePoint, const Point& point) {
    m_tracking = true;
    m_start = point;
    m_end = point;
    m_startWnd = surfacePoint;
    m_endWnd = surfacePoint;
}

void CanvasItem::GetOutline(ItemOutline& outline) const {
    outline.bands.push_back(InflateRect(GetRect(), ScaledPixels(kDragMargin)));
    AddHandleBands(outline.bands);
}

void CanvasItem::AddHandleBands(std::vector<Rect>& bands) const {
    if (!m_selected) {
        return;
    }
    for (int n = 1; n <= GetHandleCount(); ++n) {
        Rect rect;
        GetHandleRect(n, rect);
        bands.push_back(InflateRect(rect, 1));
    }
}

void CanvasItem::OnMouseMove(const Point& surfacePoint, const Point& point) {
    if (!m_tracking) {
        return;
    }
    // Only what the step changes is repainted: a long arrow or a big frame costs what moves.
    ItemOutline before;
    if (m_invalidateOnDrag) {
        GetOutline(before);
    }
    m_end = point;
    m_endWnd = surfacePoint;
    m_host->DrawItemTracking(this);
    if (m_invalidateOnDrag) {
        ItemOutline after;
        GetOutline(after);
        m_host->InvalidateChange(before, after);
        m_host->UpdateNow();
    }
}

void CanvasItem::OnLButtonUp(const Point& /*surfacePoint*/, const Point& /*point*/) {
    if (!m_tracking) {
        return;
    }
    m_tracking = false;
    // The release point is not used: the end is where the last move left it.
    if (m_start == m_end) {
        return;
    }
    m_host->AddItem(this);
    m_host->InvalidateAll(true);
    m_host->UpdateNow();
}

void CanvasItem::OnLButtonDblClk(const Point& /*surfacePoint*/, const Point& /*point*/) {}

void CanvasItem::UpdateWndCoords(float zoomX, float zoomY, int scrollX, int scrollY) {
    const ViewTransform view(zoomX, zoomY, scrollX, scrollY);
    m_startWnd = view.ToSurface(m_start);
    m_endWnd = view.ToSurface(m_end);
}

void CanvasItem::OffsetPoints(int dx, int dy, int dxWnd, int dyWnd) {
    m_start = OffsetPoint(m_start, dx, dy);
    m_end = OffsetPoint(m_end, dx, dy);
    m_startWnd = OffsetPoint(m_startWnd, dxWnd, dyWnd);
    m_endWnd = OffsetPoint(m_endWnd, dxWnd, dyWnd);
}

void CanvasItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {}

void CrossCursorFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {
    m_host->SetCursor(CanvasCursor::Cross);
}
