#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "canvas/step_item.h"

namespace {

// The picture area of a paint is grown by this much beyond the exact inverse of the update
// rectangle: rounding the inverse can fall short of the update rectangle by up to half a
// picture pixel, and a scaled copy reads the neighbours of its edge pixels.
constexpr int kPaintMargin = 2;

// The picture rows a scaled copy of a strip may read beyond the strip's own rows: a screen
// pixel samples the picture around where it lands, which spreads over more rows the smaller the
// picture is shown. At actual size a copy reads each pixel alone.
int StripOverlap(const ViewTransform& view) {
    const float zoom = view.ZoomY();
    if (view.ZoomX() == 1.0f && zoom == 1.0f) {
        return 0;
    }
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        return kPaintMargin;
    }
    return kPaintMargin + static_cast<int>(std::min(std::ceil(2.0f / zoom), 1e6f));
}

// Destroys every item, first element first. The list is emptied before any item goes, so
// nothing an item does while it is destroyed can reach a half-destroyed list.
void DestroyFromFront(Canvas::ItemList& list) {
    Canvas::ItemList doomed;
    doomed.swap(list);
    for (auto& item : doomed) {
        item.reset();
    }
}

int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

Canvas::Canvas(ICanvasSurface* pSurface, ICanvasHost* pEditor)
    : m_pSurface(pSurface), m_pEditor(pEditor) {}

Canvas::~Canvas() {
    if (m_listenedSurface != nullptr) {
        m_listenedSurface->SetListener(nullptr);
    }
    m_pSelected = nullptr;
    m_pCrop = nullptr;
    DestroyFromFront(m_items);
    DestroyHistory(m_done);
    DestroyHistory(m_redo);
}

void Canvas::Connect(ICanvasSurface* surface) {
    if (surface != nullptr) {
        surface->SetListener(this);
        m_listenedSurface = surface;
    }
}

// --- Operations of the editor ---

void Canvas::SetImage(std::unique_ptr<ICanvasPicture> pPicture) {
    m_pPicture = std::move(pPicture);
    m_pCrop = nullptr;
    m_pSelected = nullptr;
    DestroyFromFront(m_items);
    // Steps taken on the old picture mean nothing on the new one.
    DestroyHistory(m_done);
    DestroyHistory(m_redo);
    InvalidateAll(true);
}

void Canvas::SetZoom(float zoomX, float zoomY) {
    m_fZoomX = zoomX;
    m_fZoomY = zoomY;
    m_nScrollX = 0;
    m_nScrollY = 0;
    RefreshWndCoords();
    InvalidateAll(true);
}

void Canvas::Undo() {
    if (m_done.empty()) {
        return;
    }
    HistoryStep step = std::move(m_done.back());
    m_done.pop_back();
    if (step.deletion) {
        PutBack(step);
        // The item comes back as it went: selected.
        SelectItem(step.pItem);
    } else {
        TakeOut(step);
    }
    m_pCrop = step.pCropBefore;
    m_redo.push_back(std::move(step));
    Renumber();
    InvalidateAll(true);
    UpdateNow();
}

void Canvas::Redo() {
    if (m_redo.empty()) {
        return;
    }
    HistoryStep step = std::move(m_redo.back());
    m_redo.pop_back();
    if (step.deletion) {
        TakeOut(step);
        if (m_pSelected == nullptr && !m_items.empty()) {
            SelectItem(m_items.front().get());
        }
    } else {
        // A commit comes back unselected.
        PutBack(step);
    }
    m_pCrop = CropAfter(step);
    m_done.push_back(std::move(step));
    Renumber();
    InvalidateAll(true);
    UpdateNow();
}

void Canvas::DeleteSelected() {
    if (m_pSelected == nullptr) {
        return;
    }
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [this](const auto& item) { return item.get() == m_pSelected; });
    if (it == m_items.end()) {
        SelectItem(nullptr);
        return;
    }
    HistoryStep step;
    step.deletion = true;
    step.pItem = it->get();
    step.pCropBefore = m_pCrop;
    TakeOut(step);
    m_pCrop = CropAfter(step);
    m_done.push_back(std::move(step));
    if (!m_items.empty()) {
        SelectItem(m_items.front().get());
    }
    Renumber();
    InvalidateAll(true);
    UpdateNow();
}

CanvasItem* Canvas::CropAfter(const HistoryStep& step) {
    if (step.deletion) {
        return step.pCropBefore == step.pItem ? nullptr : step.pCropBefore;
    }
    return step.pItem->IsCrop() ? step.pItem : step.pCropBefore;
}

void Canvas::TakeOut(HistoryStep& step) {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&step](const auto& item) { return item.get() == step.pItem; });
    if (it == m_items.end()) {
        return;
    }
    if (step.pItem == m_pSelected) {
        SelectItem(nullptr);
    }
    // A text panel left open would float over a picture the item is no longer on.
    step.pItem->EndEdit();
    step.index = static_cast<size_t>(it - m_items.begin());
    step.pHeld = std::move(*it);
    m_items.erase(it);
}

void Canvas::PutBack(HistoryStep& step) {
    if (!step.pHeld) {
        return;
    }
    const size_t index = step.deletion ? std::min(step.index, m_items.size()) : m_items.size();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(step.pHeld));
}

void Canvas::DestroyHistory(History& history) {
    History doomed;
    doomed.swap(history);
    for (HistoryStep& step : doomed) {
        step.pHeld.reset();
    }
}

int Canvas::NextStepNumber() const {
    return 1 + static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const auto& item) {
               return item->GetKind() == CanvasItemKind::Step;
           }));
}

void Canvas::Renumber() {
    int number = 0;
    for (const auto& item : m_items) {
        if (item->GetKind() == CanvasItemKind::Step) {
            static_cast<StepItem&>(*item).m_number = ++number;
        }
    }
}

// --- Composition ---

bool Canvas::GetExportRect(Rect& rc) const {
    if (!m_pPicture) {
        return false;
    }
    rc = m_pCrop != nullptr ? m_pCrop->GetRect()
                            : Rect{0, 0, m_pPicture->Width(), m_pPicture->Height()};
    return true;
}

bool Canvas::DrawExportScene(IPainter& painter, const RedactionCheck& check) {
    Rect rc;
    if (!GetExportRect(rc)) {
        return false;
    }
    const Rect source = IntersectRect(rc, {0, 0, m_pPicture->Width(), m_pPicture->Height()});
    if (!source.IsEmpty()) {
        painter.DrawPicture(*m_pPicture, source, source.TopLeft());
    }
    // Redactions first: every other item is drawn over them. Their boxes are checked before
    // anything else can cover a part of one.
    for (const auto& item : m_items) {
        if (item->IsRedaction()) {
            item->Draw(painter);
        }
    }
    for (const auto& item : m_items) {
        if (item->IsRedaction() && !item->GetRect().IsEmpty() &&
            !check(item->GetRect(), item->DrawnArgb())) {
            return false;
        }
    }
    for (const auto& item : m_items) {
        if (!item->IsCrop() && !item->IsRedaction()) {
            item->Draw(painter);
        }
    }
    return true;
}

ViewTransform Canvas::GetTransform() const {
    return ViewTransform(m_fZoomX, m_fZoomY, m_nScrollX, m_nScrollY);
}

Rect Canvas::PaintArea(const Rect& update) const {
    if (!m_pPicture) {
        return {};
    }
    const ViewTransform view = GetTransform();
    const Point a = view.ToPicture(update.TopLeft());
    const Point b = view.ToPicture({update.right, update.bottom});
    const int64_t left = a.x;
    const int64_t top = a.y;
    const int64_t right = left + std::llabs(static_cast<int64_t>(b.x) - a.x);
    const int64_t bottom = top + std::llabs(static_cast<int64_t>(b.y) - a.y);
    const Rect area{ClampToInt(left - kPaintMargin), ClampToInt(top - kPaintMargin),
                    ClampToInt(right + kPaintMargin), ClampToInt(bottom + kPaintMargin)};
    return IntersectRect(area, {0, 0, m_pPicture->Width(), m_pPicture->Height()});
}

void Canvas::Render(const Rect& update, ICanvasComposer& composer) {
    if (!m_pPicture) {
        return;
    }
    // Where each committed item draws, worked out once for all the parts: a part composes only
    // the items that reach into it.
    std::vector<Rect> outlines;
    outlines.reserve(m_items.size());
    for (const auto& item : m_items) {
        ItemOutline outline;
        item->GetOutline(outline);
        Rect bounds = outline.veil;
        for (const Rect& band : outline.bands) {
            bounds = UnionRect(bounds, band);
        }
        outlines.push_back(bounds);
    }
    const std::vector<Rect> parts = composer.UpdateParts();
    if (parts.empty()) {
        RenderPart(update, composer, outlines);
        return;
    }
    for (const Rect& part : parts) {
        const Rect inUpdate = IntersectRect(part, update);
        if (!inUpdate.IsEmpty()) {
            RenderPart(inUpdate, composer, outlines);
        }
    }
}

void Canvas::RenderPart(const Rect& update, ICanvasComposer& composer,
                        const std::vector<Rect>& outlines) {
    const Rect area = PaintArea(update);
    if (area.IsEmpty()) {
        return;
    }
    // Right after a capture nothing lies over the picture: its pixels go to the screen as they
    // are, and the picture-sized compose buffer is made only once something is drawn.
    if (!HasScreenItems() && composer.PresentPicture(*m_pPicture, area, GetTransform())) {
        return;
    }
    // A composition as tall as a big picture would keep as many bytes again beside it, and a
    // scaled copy of it makes passing copies of that size: a tall area goes in strips. Each
    // scaled strip is composed with rows of its neighbours on either side, so that the copy
    // samples there what a whole composition would hold, and shows only its own rows.
    const ViewTransform view = GetTransform();
    const int limit = std::max(1, composer.MaxComposeRows(*m_pPicture));
    const int margin = std::min(StripOverlap(view), (limit - 1) / 2);
    const int step = area.Height() <= limit ? area.Height() : limit - 2 * margin;
    for (int top = area.top; top < area.bottom; top += step) {
        const Rect shown{area.left, top, area.right, std::min(area.bottom, top + step)};
        const Rect composed{area.left, std::max(area.top, top - margin), area.right,
                            std::min(area.bottom, shown.bottom + margin)};
        IPainter* painter = composer.BeginCompose(*m_pPicture, composed);
        if (painter == nullptr) {
            return;
        }
        painter->DrawPicture(*m_pPicture, composed, composed.TopLeft());
        DrawScreenItems(*painter, composed, outlines);
        composer.Present(composed, shown, view);
    }
}

bool Canvas::HasScreenItems() const {
    for (const auto& item : m_items) {
        if (!item->IsCrop()) {
            return true;
        }
    }
    const CanvasItemFactory* factory = CurrentFactory();
    return (factory != nullptr && factory->m_current && factory->m_current->m_tracking) ||
           m_pCrop != nullptr || m_pSelected != nullptr;
}

void Canvas::DrawScreenItems(IPainter& painter, const Rect& area,
                             const std::vector<Rect>& outlines) {
    for (const bool redactions : {true, false}) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i]->IsCrop() && m_items[i]->IsRedaction() == redactions &&
                !IntersectRect(outlines[i], area).IsEmpty()) {
                m_items[i]->Draw(painter);
            }
        }
    }
    // Only a shape still being dragged: a tool's item that ended without extent is not on the
    // picture (a crop click would otherwise shade the whole picture).
    if (CanvasItemFactory* factory = CurrentFactory()) {
        if (factory->m_current && factory->m_current->m_tracking) {
            factory->m_current->Draw(painter);
        }
    }
    if (m_pCrop != nullptr) {
        m_pCrop->Draw(painter);
    }
    if (m_pSelected != nullptr) {
        m_pSelected->DrawHandles(painter);
    }
}

// --- Operations of the items ---

void Canvas::AddItem(CanvasItem* pItem) {
    if (pItem == nullptr || pItem->IsPointer()) {
        return;
    }
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr || factory->m_current.get() != pItem) {
        return;
    }
    HistoryStep step;
    step.pItem = pItem;
    step.pCropBefore = m_pCrop;
    m_items.push_back(std::move(factory->m_current));
    SelectItem(pItem);
    m_pCrop = CropAfter(step);
    m_done.push_back(std::move(step));
    DestroyHistory(m_redo);
    Renumber();
}

void Canvas::DrawItemTracking(CanvasItem* pItem) {
    if (m_pSurface == nullptr || pItem == nullptr) {
        return;
    }
    if (std::unique_ptr<IPainter> painter = m_pSurface->CreateTrackingPainter()) {
        pItem->DrawTracking(*painter);
    }
}

void Canvas::SelectItem(CanvasItem* pItem) {
    if (m_pSelected != nullptr) {
        m_pSelected->m_selected = false;
    }
    m_pSelected = pItem;
    if (pItem != nullptr) {
        pItem->m_selected = true;
    }
}

bool Canvas::IsCommitted(const CanvasItem* pItem) const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [pItem](const auto& item) { return item.get() == pItem; });
}

void Canvas::InvalidateRect(const Rect& rcWnd, bool erase) {
    if (m_pSurface != nullptr) {
        m_pSurface->Invalidate(rcWnd, erase);
    }
}

void Canvas::InvalidateChange(const ItemOutline& before, const ItemOutline& after) {
    if (m_pSurface == nullptr) {
        return;
    }
    std::vector<Rect> onSurface;
    for (const Rect& rc : ChangedArea(before, after)) {
        const Rect area = SurfaceArea(rc);
        if (!area.IsEmpty()) {
            onSurface.push_back(area);
        }
    }
    if (!onSurface.empty()) {
        m_pSurface->InvalidateRects(onSurface);
    }
}

Rect Canvas::SurfaceArea(const Rect& rc) const {
    if (rc.IsEmpty()) {
        return {};
    }
    // zoom x picture - scroll, outward to whole pixels, and the pixels a scaled copy lets the
    // edge's picture pixels reach.
    const double left = static_cast<double>(m_fZoomX) * rc.left - m_nScrollX;
    const double right = static_cast<double>(m_fZoomX) * rc.right - m_nScrollX;
    const double top = static_cast<double>(m_fZoomY) * rc.top - m_nScrollY;
    const double bottom = static_cast<double>(m_fZoomY) * rc.bottom - m_nScrollY;
    const auto whole = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -1e9, 1e9) : 0.0;
    };
    const int margin = m_fZoomX == 1.0f && m_fZoomY == 1.0f ? 0 : kPaintMargin;
    return {static_cast<int>(std::floor(whole(std::min(left, right)))) - margin,
            static_cast<int>(std::floor(whole(std::min(top, bottom)))) - margin,
            static_cast<int>(std::ceil(whole(std::max(left, right)))) + margin,
            static_cast<int>(std::ceil(whole(std::max(top, bottom)))) + margin};
}

void Canvas::InvalidateAll(bool erase) {
    if (m_pSurface != nullptr) {
        m_pSurface->InvalidateAll(erase);
    }
}

void Canvas::UpdateNow() {
    if (m_pSurface != nullptr) {
        m_pSurface->UpdateNow();
    }
}

void Canvas::SetCursor(CanvasCursor cursor) {
    if (m_pSurface != nullptr) {
        m_pSurface->SetCursor(cursor);
    }
}

// --- Events ---

CanvasItemFactory* Canvas::CurrentFactory() const {
    return m_pEditor != nullptr ? m_pEditor->GetCurrentFactory() : nullptr;
}

uint32_t Canvas::CurrentColor() const {
    return m_pEditor != nullptr ? m_pEditor->GetCurrentColor() : kDefaultItemColor;
}

void Canvas::EndEditAll() {
    // By index: ending an edit must not be able to invalidate the walk.
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->EndEdit();
    }
}

void Canvas::RefreshWndCoords() {
    for (const auto& item : m_items) {
        item->UpdateWndCoords(m_fZoomX, m_fZoomY, m_nScrollX, m_nScrollY);
    }
    // Items out of the list come back where the view is then.
    for (const History* history : {&m_done, &m_redo}) {
        for (const HistoryStep& step : *history) {
            if (step.pHeld) {
                step.pHeld->UpdateWndCoords(m_fZoomX, m_fZoomY, m_nScrollX, m_nScrollY);
            }
        }
    }
}

void Canvas::OnPaint(const Rect& update, ICanvasComposer& composer) {
    Render(update, composer);
}

void Canvas::OnLButtonDown(uint32_t /*flags*/, const Point& point) {
    EndEditAll();
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point pt = GetTransform().ToPicture(point);
    if (!factory->m_current) {
        factory->m_current = factory->CreateItem(factory->m_host);
        if (!factory->m_current) {
            return;
        }
    }
    CanvasItem* pItem = factory->m_current.get();
    pItem->m_color = CurrentColor();
    pItem->OnLButtonDown(point, pt);
}

void Canvas::OnLButtonUp(uint32_t /*flags*/, const Point& point) {
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point pt = GetTransform().ToPicture(point);
    // The item may commit itself and pass to the panel during the call; it stays alive.
    if (CanvasItem* pItem = factory->m_current.get()) {
        pItem->m_color = CurrentColor();
        pItem->OnLButtonUp(point, pt);
    }
}

void Canvas::OnMouseMove(uint32_t /*flags*/, const Point& point) {
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point pt = GetTransform().ToPicture(point);
    factory->OnMouseMove(point.x, point.y, pt.x, pt.y);
    if (CanvasItem* pItem = factory->m_current.get()) {
        pItem->m_color = CurrentColor();
        pItem->OnMouseMove(point, pt);
    }
}

void Canvas::OnLButtonDblClk(uint32_t /*flags*/, const Point& point) {
    EndEditAll();
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point pt = GetTransform().ToPicture(point);
    if (CanvasItem* pItem = factory->m_current.get()) {
        pItem->OnLButtonDblClk(point, pt);
    }
}

void Canvas::OnRButtonUp(uint32_t /*flags*/, const Point& point) {
    EndEditAll();
    const Point pt = GetTransform().ToPicture(point);
    for (const auto& item : m_items) {
        if (item->HitTest(pt.x, pt.y) == kHitBody) {
            SelectItem(item.get());
            InvalidateAll(true);
            UpdateNow();
            break;
        }
    }
    if (m_pSurface != nullptr) {
        m_pSurface->ShowContextMenu(point);
    }
}

void Canvas::SetScrollX(int position) {
    m_nScrollX = position;
    RefreshWndCoords();
    InvalidateAll(true);
}

void Canvas::SetScrollY(int position) {
    m_nScrollY = position;
    RefreshWndCoords();
    InvalidateAll(true);
}
