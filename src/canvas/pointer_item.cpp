#include "canvas/pointer_item.h"

#include "canvas/item_host.h"

PointerItem::PointerItem(IItemHost* host) : CanvasItem(host) {}

void PointerItem::Draw(IPainter& /*painter*/) {}

void PointerItem::DrawTracking(IPainter& /*painter*/) {}

CanvasItem* PointerItem::FirstBodyHit(const Point& point) const {
    // A redaction lies under every other item, so the items drawn over it catch the press
    // first.
    for (const bool redactions : {false, true}) {
        for (const auto& item : m_host->GetItems()) {
            if (item->IsRedaction() == redactions && item->HitTest(point.x, point.y) == kHitBody) {
                return item.get();
            }
        }
    }
    return nullptr;
}

void PointerItem::OnLButtonDown(const Point& surfacePoint, const Point& point) {
    m_mode = kModeNone;
    CanvasItem* selected = m_host->GetSelected();
    const int hit = selected != nullptr ? selected->HitTest(point.x, point.y) : kHitNothing;
    if (hit > 0) {
        // A handle of the selected item wins over any body below it.
        m_mode = kModeHandle;
        m_target = selected;
        m_handle = hit;
    } else if (CanvasItem* hitItem = FirstBodyHit(point)) {
        // An old crop rectangle lies undrawn in the list; it must not catch the press, and
        // neither may the items below it.
        if (!hitItem->IsCrop() || hitItem == m_host->GetCrop()) {
            m_mode = kModeMove;
            m_host->SelectItem(hitItem);
            m_host->InvalidateAll(true);
            m_host->UpdateNow();
        }
    }
    m_last = point;
    m_lastWnd = surfacePoint;
    CanvasItem::OnLButtonDown(surfacePoint, point);
}

template <class Edit>
void PointerItem::EditWithRepaint(CanvasItem& item, Edit edit) {
    // One paint of what the edit changes: the item's old and new look, handles included.
    ItemOutline before;
    item.GetOutline(before);
    edit(item);
    ItemOutline after;
    item.GetOutline(after);
    m_host->InvalidateChange(before, after);
    m_host->UpdateNow();
}

void PointerItem::OnMouseMove(const Point& surfacePoint, const Point& point) {
    if (m_tracking) {
        const int dx = point.x - m_last.x;
        const int dy = point.y - m_last.y;
        const int dxWnd = surfacePoint.x - m_lastWnd.x;
        const int dyWnd = surfacePoint.y - m_lastWnd.y;
        m_last = point;
        m_lastWnd = surfacePoint;
        // The target may have been deleted or undone by a key press during the drag; only a
        // committed item is still safe to touch.
        if (m_mode == kModeHandle && m_target != nullptr && m_host->IsCommitted(m_target)) {
            EditWithRepaint(*m_target, [&](CanvasItem& item) {
                item.MoveHandle(point.x, point.y, surfacePoint.x, surfacePoint.y, m_handle);
            });
        } else if (m_mode == kModeMove && m_host->GetSelected() != nullptr) {
            EditWithRepaint(*m_host->GetSelected(),
                            [&](CanvasItem& item) { item.Move(dx, dy, dxWnd, dyWnd); });
        }
    }
    CanvasItem::OnMouseMove(surfacePoint, point);
}

void PointerItem::OnLButtonDblClk(const Point& /*surfacePoint*/, const Point& point) {
    CanvasItem* hitItem = FirstBodyHit(point);
    if (hitItem == nullptr) {
        return;
    }
    if (!hitItem->IsCrop()) {
        m_mode = kModeDblClicked;
        m_host->SelectItem(hitItem);
        m_host->InvalidateAll(true);
        m_host->UpdateNow();
        hitItem->BeginEdit();
    } else if (hitItem == m_host->GetCrop()) {
        m_mode = kModeMove;
        m_host->SelectItem(hitItem);
        m_host->InvalidateAll(true);
        m_host->UpdateNow();
    }
}

void PointerItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int x, int y) {
    const CanvasItem* crop = m_host->GetCrop();
    for (const auto& item : m_host->GetItems()) {
        if (item->IsCrop() && item.get() != crop) {
            continue;
        }
        const int hit = item->HitTest(x, y);
        if (hit > 0) {
            // A pen stroke's handles have no cursor of their own and cannot be dragged; the
            // plain arrow says so instead of hiding the mouse pointer.
            const CanvasCursor cursor = item->GetHandleCursor(hit);
            m_host->SetCursor(cursor == CanvasCursor::None ? CanvasCursor::Arrow : cursor);
            return;
        }
        if (hit == kHitBody) {
            m_host->SetCursor(CanvasCursor::SizeAll);
            return;
        }
    }
    m_host->SetCursor(CanvasCursor::Arrow);
}

std::unique_ptr<CanvasItem> PointerItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<PointerItem>(host);
}
