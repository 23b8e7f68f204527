#include "canvas/canvas_item.h"

#include <cmath>

#include "canvas/canvas.h"
#include "canvas/view_transform.h"

namespace {

// How far the dragged bounds are grown before invalidating, to cover pens and handles.
constexpr int kDragMargin = 6;
// A handle square reaches this far from its point on every side: 7 x 7 pixels.
constexpr int kHandleReach = 3;

}  // namespace

CanvasItem::CanvasItem(Canvas* pPanel) : m_pPanel(pPanel) {}

float CanvasItem::Scale() const {
    const ICanvasPicture* picture = m_pPanel != nullptr ? m_pPanel->GetPicture() : nullptr;
    return picture != nullptr ? picture->Scale() : 1.0f;
}

int CanvasItem::ScaledPixels(int pixels) const {
    return static_cast<int>(std::lround(static_cast<float>(pixels) * Scale()));
}

int CanvasItem::GetHandleCount() const {
    return m_nHandleCount;
}

void CanvasItem::GetHandlePoint(int /*nHandle*/, Point& pt) const {
    pt = {0, 0};
}

void CanvasItem::GetHandleRect(int nHandle, Rect& rc) const {
    Point pt{0, 0};
    GetHandlePoint(nHandle, pt);
    const int reach = ScaledPixels(kHandleReach);
    rc = {pt.x - reach, pt.y - reach, pt.x + reach + 1, pt.y + reach + 1};
}

CanvasCursor CanvasItem::GetHandleCursor(int /*nHandle*/) const {
    return CanvasCursor::None;
}

void CanvasItem::DrawHandles(IPainter& painter) {
    if (!m_bSelected) {
        return;
    }
    for (int n = 1; n <= GetHandleCount(); ++n) {
        Rect rc;
        GetHandleRect(n, rc);
        painter.FillRectangle(rc, kHandleArgb);
    }
}

int CanvasItem::HitTest(int x, int y) {
    if (m_bSelected) {
        for (int n = 1; n <= GetHandleCount(); ++n) {
            Rect rc;
            GetHandleRect(n, rc);
            if (PtInRect(rc, {x, y})) {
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

void CanvasItem::MoveHandle(int /*x*/, int /*y*/, int /*xWnd*/, int /*yWnd*/, int /*nHandle*/) {}

void CanvasItem::BeginEdit() {}

void CanvasItem::EndEdit() {}

void CanvasItem::OnLButtonDown(const Point& ptWnd, const Point& pt) {
    m_bTracking = true;
    m_ptStart = pt;
    m_ptEnd = pt;
    m_ptStartWnd = ptWnd;
    m_ptEndWnd = ptWnd;
}

void CanvasItem::GetOutline(ItemOutline& outline) const {
    outline.bands.push_back(InflateRect(GetRect(), ScaledPixels(kDragMargin)));
    AddHandleBands(outline.bands);
}

void CanvasItem::AddHandleBands(std::vector<Rect>& bands) const {
    if (!m_bSelected) {
        return;
    }
    for (int n = 1; n <= GetHandleCount(); ++n) {
        Rect rc;
        GetHandleRect(n, rc);
        bands.push_back(InflateRect(rc, 1));
    }
}

void CanvasItem::OnMouseMove(const Point& ptWnd, const Point& pt) {
    if (!m_bTracking) {
        return;
    }
    // Only what the step changes is repainted: a long arrow or a big frame costs what moves.
    ItemOutline before;
    if (m_bInvalidateOnDrag) {
        GetOutline(before);
    }
    m_ptEnd = pt;
    m_ptEndWnd = ptWnd;
    m_pPanel->DrawItemTracking(this);
    if (m_bInvalidateOnDrag) {
        ItemOutline after;
        GetOutline(after);
        m_pPanel->InvalidateChange(before, after);
        m_pPanel->UpdateNow();
    }
}

void CanvasItem::OnLButtonUp(const Point& /*ptWnd*/, const Point& /*pt*/) {
    if (!m_bTracking) {
        return;
    }
    m_bTracking = false;
    // The release point is not used: the end is where the last move left it.
    if (m_ptStart == m_ptEnd) {
        return;
    }
    m_pPanel->AddItem(this);
    m_pPanel->InvalidateAll(true);
    m_pPanel->UpdateNow();
}

void CanvasItem::OnLButtonDblClk(const Point& /*ptWnd*/, const Point& /*pt*/) {}

void CanvasItem::UpdateWndCoords(float zoomX, float zoomY, int scrollX, int scrollY) {
    const ViewTransform view(zoomX, zoomY, scrollX, scrollY);
    m_ptStartWnd = view.ToSurface(m_ptStart);
    m_ptEndWnd = view.ToSurface(m_ptEnd);
}

void CanvasItem::OffsetPoints(int dx, int dy, int dxWnd, int dyWnd) {
    m_ptStart = OffsetPoint(m_ptStart, dx, dy);
    m_ptEnd = OffsetPoint(m_ptEnd, dx, dy);
    m_ptStartWnd = OffsetPoint(m_ptStartWnd, dxWnd, dyWnd);
    m_ptEndWnd = OffsetPoint(m_ptEndWnd, dxWnd, dyWnd);
}

void CanvasItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {}

void CrossCursorFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int /*x*/, int /*y*/) {
    m_pPanel->SetCursor(CanvasCursor::Cross);
}
