/*
 * Routes mouse events on the surface to the item held by the current tool's factory. Each handler
 * looks the factory up anew, converts the surface point to picture coordinates and passes both
 * points on. A press puts a new item into the factory's m_current if it is empty, and later events
 * reach the item there for as long as the factory holds it. Without a factory the handlers stop
 * early, except for the right click, which works on the canvas's items alone.
 */
#include "canvas/pointer_controller.h"

#include "canvas/canvas_surface.h"

CanvasItemFactory* PointerController::CurrentFactory() const {
    return m_editor != nullptr ? m_editor->GetCurrentFactory() : nullptr;
}

CanvasItem* PointerController::Shape() const {
    // Only a shape still being dragged: a tool's item that ended without extent is not on the
    // picture (a crop click would otherwise shade the whole picture).
    const CanvasItemFactory* factory = CurrentFactory();
    if (factory != nullptr && factory->m_current && factory->m_current->m_tracking) {
        return factory->m_current.get();
    }
    return nullptr;
}

uint32_t PointerController::CurrentColor() const {
    return m_editor != nullptr ? m_editor->GetCurrentColor() : kDefaultItemColor;
}

void PointerController::EndEditAll() {
    // By index: ending an edit must not be able to invalidate the walk.
    const IItemHost::ItemList& items = m_canvas.GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->EndEdit();
    }
}

void PointerController::ButtonDown(const Point& surfacePoint) {
    // Open edits close before the tool is looked up, so a press ends typing even when no tool is
    // picked.
    EndEditAll();
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point point = m_canvas.GetTransform().ToPicture(surfacePoint);
    // An item still held from an earlier press is used again.
    if (!factory->m_current) {
        factory->m_current = factory->CreateItem(factory->m_host);
        if (!factory->m_current) {
            return;
        }
    }
    CanvasItem* item = factory->m_current.get();
    // The color is set again before each press, move and release is handed on, so one picked in
    // mid-drag reaches the item with the next event.
    item->m_color = CurrentColor();
    item->OnLButtonDown(surfacePoint, point);
}

void PointerController::ButtonUp(const Point& surfacePoint) {
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point point = m_canvas.GetTransform().ToPicture(surfacePoint);
    // The item may commit itself and pass to the canvas during the call; it stays alive.
    if (CanvasItem* item = factory->m_current.get()) {
        item->m_color = CurrentColor();
        item->OnLButtonUp(surfacePoint, point);
    }
}

void PointerController::Move(const Point& surfacePoint) {
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point point = m_canvas.GetTransform().ToPicture(surfacePoint);
    // The factory hears the move before the item and also when there is none, so a tool can set
    // the cursor before any press.
    factory->OnMouseMove(surfacePoint.x, surfacePoint.y, point.x, point.y);
    if (CanvasItem* item = factory->m_current.get()) {
        item->m_color = CurrentColor();
        item->OnMouseMove(surfacePoint, point);
    }
}

void PointerController::DoubleClick(const Point& surfacePoint) {
    EndEditAll();
    CanvasItemFactory* factory = CurrentFactory();
    if (factory == nullptr) {
        return;
    }
    const Point point = m_canvas.GetTransform().ToPicture(surfacePoint);
    // Unlike a press, a double click makes no item.
    if (CanvasItem* item = factory->m_current.get()) {
        item->OnLButtonDblClk(surfacePoint, point);
    }
}

void PointerController::RightButtonUp(const Point& surfacePoint) {
    EndEditAll();
    const Point point = m_canvas.GetTransform().ToPicture(surfacePoint);
    for (const auto& item : m_canvas.GetItems()) {
        // The first body hit in list order wins. A miss leaves the selection as it was, and the
        // menu opens either way.
        if (item->HitTest(point.x, point.y) == kHitBody) {
            m_canvas.SelectItem(item.get());
            m_canvas.InvalidateAll(true);
            m_canvas.UpdateNow();
            break;
        }
    }
    if (ICanvasSurface* surface = m_canvas.GetSurface()) {
        surface->ShowContextMenu(surfacePoint);
    }
}
