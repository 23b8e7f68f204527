/*
 * Routes surface events to the renderer and the pointer's controller, and turns changes to the
 * document or the view into repaints of the surface. An item being drawn belongs to the pointer's
 * current factory until AddItem moves it into the document. Zoom and scroll changes all pass
 * through SetView, which keeps the items' surface points in step with m_view. Without a surface,
 * repaint and cursor requests do nothing.
 */
#include "canvas/canvas.h"

#include <vector>

// The controller is built before m_view and m_surface, so its constructor may keep the reference
// to the canvas but must not ask it for either.
Canvas::Canvas(ICanvasSurface* surface, ICanvasHost* editor)
    : m_pointer(*this, editor), m_surface(surface) {}

Canvas::~Canvas() {
    // Taken off first, so that the surface cannot send a paint or mouse event to a canvas being
    // torn down.
    if (m_listenedSurface != nullptr) {
        m_listenedSurface->SetListener(nullptr);
    }
    // The items go while the canvas they may call on the way is still whole.
    m_document.Clear();
}

void Canvas::Connect(ICanvasSurface* surface) {
    if (surface != nullptr) {
        surface->SetListener(this);
        m_listenedSurface = surface;
    }
}

// --- Operations of the editor ---

void Canvas::SetImage(std::unique_ptr<ICanvasPicture> picture) {
    m_document.SetPicture(std::move(picture));
    InvalidateAll(true);
}

void Canvas::SetZoom(float zoomX, float zoomY) {
    SetView(ViewTransform(zoomX, zoomY, 0, 0));
}

void Canvas::SetScrollX(int position) {
    // The view is replaced whole, so the zoom and the other axis's scroll must be carried over.
    SetView(ViewTransform(m_view.ZoomX(), m_view.ZoomY(), position, m_view.ScrollY()));
}

void Canvas::SetScrollY(int position) {
    SetView(ViewTransform(m_view.ZoomX(), m_view.ZoomY(), m_view.ScrollX(), position));
}

void Canvas::SetView(const ViewTransform& view) {
    m_view = view;
    // Items out of the list come back where the view is then.
    m_document.ForEachItem([&view](CanvasItem& item) {
        item.UpdateWndCoords(view.ZoomX(), view.ZoomY(), view.ScrollX(), view.ScrollY());
    });
    InvalidateAll(true);
}

void Canvas::Undo() {
    // False means the history had no step to take back, so nothing needs painting.
    if (m_document.Undo()) {
        RepaintNow();
    }
}

void Canvas::Redo() {
    if (m_document.Redo()) {
        RepaintNow();
    }
}

void Canvas::DeleteSelected() {
    if (m_document.DeleteSelected()) {
        RepaintNow();
    }
}

void Canvas::RepaintNow() {
    InvalidateAll(true);
    UpdateNow();
}

// --- Operations of the items ---

void Canvas::AddItem(CanvasItem* item) {
    if (item == nullptr || item->IsPointer()) {
        return;
    }
    CanvasItemFactory* factory = m_pointer.CurrentFactory();
    // Only the item the current factory holds is accepted, because ownership can be moved from
    // nowhere else. The move empties m_current, so a second call with the same item stops here
    // instead of committing it twice.
    if (factory == nullptr || factory->m_current.get() != item) {
        return;
    }
    m_document.Commit(std::move(factory->m_current));
}

void Canvas::DrawItemTracking(CanvasItem* item) {
    if (m_surface == nullptr || item == nullptr) {
        return;
    }
    if (std::unique_ptr<IPainter> painter = m_surface->CreateTrackingPainter()) {
        item->DrawTracking(*painter);
    }
}

void Canvas::InvalidateRect(const Rect& surfaceRect, bool erase) {
    if (m_surface != nullptr) {
        m_surface->Invalidate(surfaceRect, erase);
    }
}

void Canvas::InvalidateChange(const ItemOutline& before, const ItemOutline& after) {
    if (m_surface == nullptr) {
        return;
    }
    std::vector<Rect> onSurface;
    for (const Rect& changed : ChangedArea(before, after)) {
        // Changed areas are mapped with the current view; those that come out empty are dropped,
        // and the surface is not called when none remain.
        const Rect area = CanvasRenderer::SurfaceArea(changed, m_view);
        if (!area.IsEmpty()) {
            onSurface.push_back(area);
        }
    }
    if (!onSurface.empty()) {
        m_surface->InvalidateRects(onSurface);
    }
}

void Canvas::InvalidateAll(bool erase) {
    if (m_surface != nullptr) {
        m_surface->InvalidateAll(erase);
    }
}

void Canvas::UpdateNow() {
    if (m_surface != nullptr) {
        m_surface->UpdateNow();
    }
}

void Canvas::SetCursor(CanvasCursor cursor) {
    if (m_surface != nullptr) {
        m_surface->SetCursor(cursor);
    }
}

// --- Events of the drawing surface ---

void Canvas::OnPaint(const Rect& update, ICanvasComposer& composer) {
    m_renderer.Render(update, composer, m_view, m_pointer.Shape());
}

// As in the other mouse handlers, the flags stop here and the controller gets the point alone.
void Canvas::OnLButtonDown(uint32_t /*flags*/, const Point& point) {
    m_pointer.ButtonDown(point);
}

void Canvas::OnLButtonUp(uint32_t /*flags*/, const Point& point) {
    m_pointer.ButtonUp(point);
}

void Canvas::OnMouseMove(uint32_t /*flags*/, const Point& point) {
    m_pointer.Move(point);
}

void Canvas::OnLButtonDblClk(uint32_t /*flags*/, const Point& point) {
    m_pointer.DoubleClick(point);
}

void Canvas::OnRButtonUp(uint32_t /*flags*/, const Point& point) {
    m_pointer.RightButtonUp(point);
}
