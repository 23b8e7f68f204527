#include "canvas/pointer_item.h"

#include "canvas/canvas.h"

PointerItem::PointerItem(Canvas* pPanel) : CanvasItem(pPanel) {}

void PointerItem::Draw(IPainter& /*painter*/) {}

void PointerItem::DrawTracking(IPainter& /*painter*/) {}

CanvasItem* PointerItem::FirstBodyHit(const Point& pt) const {
    // A redaction lies under every other item, so the items drawn over it catch the press
    // first.
    for (const bool redactions : {false, true}) {
        for (const auto& item : m_pPanel->GetItems()) {
            if (item->IsRedaction() == redactions && item->HitTest(pt.x, pt.y) == kHitBody) {
                return item.get();
            }
        }
    }
    return nullptr;
}

void PointerItem::OnLButtonDown(const Point& ptWnd, const Point& pt) {
    m_nMode = kModeNone;
    CanvasItem* pSelected = m_pPanel->GetSelected();
    const int hit = pSelected != nullptr ? pSelected->HitTest(pt.x, pt.y) : kHitNothing;
    if (hit > 0) {
        // A handle of the selected item wins over any body below it.
        m_nMode = kModeHandle;
        m_pTarget = pSelected;
        m_nHandle = hit;
    } else if (CanvasItem* pHit = FirstBodyHit(pt)) {
        // An old crop rectangle lies undrawn in the list; it must not catch the press, and
        // neither may the items below it.
        if (!pHit->IsCrop() || pHit == m_pPanel->GetCrop()) {
            m_nMode = kModeMove;
            m_pPanel->SelectItem(pHit);
            m_pPanel->InvalidateAll(true);
            m_pPanel->UpdateNow();
        }
    }
    m_ptLast = pt;
    m_ptLastWnd = ptWnd;
    CanvasItem::OnLButtonDown(ptWnd, pt);
}

template <class Edit>
void PointerItem::EditWithRepaint(CanvasItem& item, Edit edit) {
    // One paint of what the edit changes: the item's old and new look, handles included.
    ItemOutline before;
    item.GetOutline(before);
    edit(item);
    ItemOutline after;
    item.GetOutline(after);
    m_pPanel->InvalidateChange(before, after);
    m_pPanel->UpdateNow();
}

void PointerItem::OnMouseMove(const Point& ptWnd, const Point& pt) {
    if (m_bTracking) {
        const int dx = pt.x - m_ptLast.x;
        const int dy = pt.y - m_ptLast.y;
        const int dxWnd = ptWnd.x - m_ptLastWnd.x;
        const int dyWnd = ptWnd.y - m_ptLastWnd.y;
        m_ptLast = pt;
        m_ptLastWnd = ptWnd;
        // The target may have been deleted or undone by a key press during the drag; only a
        // committed item is still safe to touch.
        if (m_nMode == kModeHandle && m_pTarget != nullptr && m_pPanel->IsCommitted(m_pTarget)) {
            EditWithRepaint(*m_pTarget, [&](CanvasItem& item) {
                item.MoveHandle(pt.x, pt.y, ptWnd.x, ptWnd.y, m_nHandle);
            });
        } else if (m_nMode == kModeMove && m_pPanel->GetSelected() != nullptr) {
            EditWithRepaint(*m_pPanel->GetSelected(),
                            [&](CanvasItem& item) { item.Move(dx, dy, dxWnd, dyWnd); });
        }
    }
    CanvasItem::OnMouseMove(ptWnd, pt);
}

void PointerItem::OnLButtonDblClk(const Point& /*ptWnd*/, const Point& pt) {
    CanvasItem* pHit = FirstBodyHit(pt);
    if (pHit == nullptr) {
        return;
    }
    if (!pHit->IsCrop()) {
        m_nMode = kModeDblClicked;
        m_pPanel->SelectItem(pHit);
        m_pPanel->InvalidateAll(true);
        m_pPanel->UpdateNow();
        pHit->BeginEdit();
    } else if (pHit == m_pPanel->GetCrop()) {
        m_nMode = kModeMove;
        m_pPanel->SelectItem(pHit);
        m_pPanel->InvalidateAll(true);
        m_pPanel->UpdateNow();
    }
}

void PointerItemFactory::OnMouseMove(int /*xWnd*/, int /*yWnd*/, int x, int y) {
    const CanvasItem* pCrop = m_pPanel->GetCrop();
    for (const auto& item : m_pPanel->GetItems()) {
        if (item->IsCrop() && item.get() != pCrop) {
            continue;
        }
        const int hit = item->HitTest(x, y);
        if (hit > 0) {
            // A pen stroke's handles have no cursor of their own and cannot be dragged; the
            // plain arrow says so instead of hiding the mouse pointer.
            const CanvasCursor cursor = item->GetHandleCursor(hit);
            m_pPanel->SetCursor(cursor == CanvasCursor::None ? CanvasCursor::Arrow : cursor);
            return;
        }
        if (hit == kHitBody) {
            m_pPanel->SetCursor(CanvasCursor::SizeAll);
            return;
        }
    }
    m_pPanel->SetCursor(CanvasCursor::Arrow);
}

std::unique_ptr<CanvasItem> PointerItemFactory::CreateItem(Canvas* pPanel) {
    return std::make_unique<PointerItem>(pPanel);
}
