// The annotation canvas as the editor and the items see it: it wires the document (picture,
// items, history), the renderer and the pointer's controller together and holds the view of the
// picture on the drawing surface (zoom and scroll).
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/canvas_document.h"
#include "canvas/canvas_host.h"
#include "canvas/canvas_item.h"
#include "canvas/canvas_picture.h"
#include "canvas/canvas_renderer.h"
#include "canvas/canvas_surface.h"
#include "canvas/item_host.h"
#include "canvas/pointer_controller.h"
#include "canvas/view_transform.h"

class Canvas : public ISurfaceListener, public IItemHost {
public:
    using ItemList = IItemHost::ItemList;

    // Neither the surface nor the editor is owned; either may be null (nothing is then
    // painted, invalidated or read).
    Canvas(ICanvasSurface* surface, ICanvasHost* editor);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Becomes the one listener of the surface's paints and mouse input (the surface it draws
    // on), until the canvas is destroyed: the destructor takes itself off again.
    void Connect(ICanvasSurface* surface);

    // Operations of the editor.
    // A new capture: the old picture, every item and the redo history go.
    void SetImage(std::unique_ptr<ICanvasPicture> picture);
    // Sets the zoom and scrolls back to the origin.
    void SetZoom(float zoomX, float zoomY);
    // The editor's scroll bars moved: the picture's pixel at the view's left or top edge.
    void SetScrollX(int position);
    void SetScrollY(int position);
    // Undo takes back the newest step, a commit or a deletion; redo does the newest step undone
    // again. Moving and resizing are not steps.
    void Undo();
    void Redo();
    // Deletes the selected item, a step undo brings back, and selects the first item. What
    // could be redone stays so.
    void DeleteSelected();

    // Composition for export (see CanvasRenderer).
    bool GetExportRect(Rect& rect) const { return m_renderer.GetExportRect(rect); }
    bool DrawExportScene(IPainter& painter, const RedactionCheck& check) const {
        return m_renderer.DrawExportScene(painter, check);
    }
    // The picture area a paint of the surface rectangle `update` composes.
    Rect PaintArea(const Rect& update) const { return m_renderer.PaintArea(update, m_view); }

    // Operations of the items and tools (IItemHost).
    void AddItem(CanvasItem* item) override;
    void DrawItemTracking(CanvasItem* item) override;
    void SelectItem(CanvasItem* item) override { m_document.Select(item); }
    bool IsCommitted(const CanvasItem* item) const override { return m_document.IsCommitted(item); }
    void InvalidateRect(const Rect& surfaceRect, bool erase) override;
    void InvalidateChange(const ItemOutline& before, const ItemOutline& after) override;
    void InvalidateAll(bool erase) override;
    void UpdateNow() override;
    void SetCursor(CanvasCursor cursor) override;

    const ItemList& GetItems() const override { return m_document.Items(); }
    // The steps redo can do again.
    size_t GetRedoCount() const { return m_document.RedoCount(); }
    int NextStepNumber() const override { return m_document.NextStepNumber(); }
    CanvasItem* GetSelected() const override { return m_document.Selected(); }
    CanvasItem* GetCrop() const override { return m_document.Crop(); }
    const ICanvasPicture* GetPicture() const override { return m_document.Picture(); }
    ICanvasSurface* GetSurface() const override { return m_surface; }
    ViewTransform GetTransform() const override { return m_view; }
    float GetZoomX() const { return m_view.ZoomX(); }
    float GetZoomY() const { return m_view.ZoomY(); }
    int GetScrollX() const { return m_view.ScrollX(); }
    int GetScrollY() const { return m_view.ScrollY(); }

    // Events of the drawing surface.
    void OnPaint(const Rect& update, ICanvasComposer& composer) override;
    void OnLButtonDown(uint32_t flags, const Point& point) override;
    void OnLButtonUp(uint32_t flags, const Point& point) override;
    void OnMouseMove(uint32_t flags, const Point& point) override;
    void OnLButtonDblClk(uint32_t flags, const Point& point) override;
    void OnRButtonUp(uint32_t flags, const Point& point) override;

private:
    // A new view: the surface points of every item, in the list or held by the history, follow
    // it, and all of the surface is painted again.
    void SetView(const ViewTransform& view);
    // A step of the history changed the list: all of it is painted again, now.
    void RepaintNow();

    CanvasDocument m_document;
    CanvasRenderer m_renderer{m_document};
    PointerController m_pointer;
    ViewTransform m_view;
    ICanvasSurface* m_surface;  // not owned

    ICanvasSurface* m_listenedSurface = nullptr;  // not owned; the canvas is its listener
};
