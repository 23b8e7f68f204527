// The model and controller of the annotation canvas: it owns the captured picture and the
// committed items, keeps undo and redo, holds the zoom and scroll of the view, turns the
// drawing surface's paints and mouse input into rendering and tool actions, and composes the
// picture for export.
//
// Items are committed in drawing order (first = bottom), except that redactions are drawn below
// all the others, right above the picture. Crop items stay in that list, but only the current
// crop (the newest one that was committed or redone and not deleted) is drawn and cuts exports.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "canvas/canvas_host.h"
#include "canvas/canvas_item.h"
#include "canvas/canvas_picture.h"
#include "canvas/canvas_surface.h"
#include "canvas/item_host.h"
#include "canvas/view_transform.h"

// Whether the composed pixels under a redaction's box (picture coordinates, as far as the
// composition reaches) hold its colour and nothing else.
using RedactionCheck = std::function<bool(const Rect& box, uint32_t argb)>;

class Canvas : public ISurfaceListener, public IItemHost {
public:
    using ItemList = IItemHost::ItemList;

    // Neither the surface nor the editor is owned; either may be null (nothing is then
    // painted, invalidated or read).
    Canvas(ICanvasSurface* pSurface, ICanvasHost* pEditor);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Becomes the one listener of the surface's paints and mouse input (the surface it draws
    // on), until the canvas is destroyed: the destructor takes itself off again.
    void Connect(ICanvasSurface* surface);

    // Operations of the editor.
    // A new capture: the old picture, every item and the redo history go.
    void SetImage(std::unique_ptr<ICanvasPicture> pPicture);
    // Sets the zoom and scrolls back to the origin.
    void SetZoom(float zoomX, float zoomY);
    // Undo takes back the newest step, a commit or a deletion; redo does the newest step undone
    // again. Moving and resizing are not steps.
    void Undo();
    void Redo();
    // Deletes the selected item, a step undo brings back, and selects the first item. What
    // could be redone stays so.
    void DeleteSelected();

    // Composition for export: the picture rectangle the output covers (the current crop's
    // bounds, or the whole picture), false without a picture.
    bool GetExportRect(Rect& rc) const;
    // Draws what the output shows onto a painter in picture coordinates: the picture's part
    // under the export rectangle, then every committed item except crop items, in order
    // (redactions first). The caller clips to the picture and cuts the export rectangle out.
    // Once the redactions are drawn, and before anything is drawn over them, `check` is asked
    // about each one; false, and nothing more drawn, when a box does not hold: a redaction
    // whose fill failed must stop the export, never let the hidden pixels out.
    bool DrawExportScene(IPainter& painter, const RedactionCheck& check);

    // One paint of the surface: composes the picture area under `update` and presents it; where
    // the composer knows the parts of `update` that need painting, only those, one by one.
    void Render(const Rect& update, ICanvasComposer& composer);
    // The picture area a paint of the surface rectangle `update` composes.
    Rect PaintArea(const Rect& update) const;

    // Operations of the items and tools (IItemHost).
    void AddItem(CanvasItem* pItem) override;
    void DrawItemTracking(CanvasItem* pItem) override;
    void SelectItem(CanvasItem* pItem) override;
    bool IsCommitted(const CanvasItem* pItem) const override;
    void InvalidateRect(const Rect& rcWnd, bool erase) override;
    void InvalidateChange(const ItemOutline& before, const ItemOutline& after) override;
    // The surface pixels that show the picture rectangle `rc` (with the neighbours a scaled copy
    // samples).
    Rect SurfaceArea(const Rect& rc) const;
    void InvalidateAll(bool erase) override;
    void UpdateNow() override;
    void SetCursor(CanvasCursor cursor) override;

    const ItemList& GetItems() const override { return m_items; }
    // The steps redo can do again.
    size_t GetRedoCount() const { return m_redo.size(); }
    int NextStepNumber() const override;
    CanvasItem* GetSelected() const override { return m_pSelected; }
    CanvasItem* GetCrop() const override { return m_pCrop; }
    const ICanvasPicture* GetPicture() const override { return m_pPicture.get(); }
    ICanvasSurface* GetSurface() const override { return m_pSurface; }
    ViewTransform GetTransform() const override;
    float GetZoomX() const { return m_fZoomX; }
    float GetZoomY() const { return m_fZoomY; }
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }

    // Events of the drawing surface.
    void OnPaint(const Rect& update, ICanvasComposer& composer) override;
    void OnLButtonDown(uint32_t flags, const Point& point) override;
    void OnLButtonUp(uint32_t flags, const Point& point) override;
    void OnMouseMove(uint32_t flags, const Point& point) override;
    void OnLButtonDblClk(uint32_t flags, const Point& point) override;
    void OnRButtonUp(uint32_t flags, const Point& point) override;

    // The editor's scroll bars moved: the picture's pixel at the view's left or top edge.
    void SetScrollX(int position);
    void SetScrollY(int position);

private:
    // One step of the history: an item committed or deleted. While the item is out of the list
    // (a commit undone, a deletion done) the step holds it.
    struct HistoryStep {
        bool deletion = false;
        CanvasItem* pItem = nullptr;
        std::unique_ptr<CanvasItem> pHeld;
        size_t index = 0;                   // a deletion: where the item stood in the list
        CanvasItem* pCropBefore = nullptr;  // the current crop before the step was done
    };
    using History = std::vector<HistoryStep>;

    // The current crop once the step is done: a committed crop becomes it, and a deleted one
    // leaves none (an older crop does not take its place).
    static CanvasItem* CropAfter(const HistoryStep& step);

    // Takes the item out of the list into the step.
    void TakeOut(HistoryStep& step);
    // Puts the step's item back into the list, at its old place for a deletion.
    void PutBack(HistoryStep& step);
    // Destroys the items the steps hold, the first step's first.
    static void DestroyHistory(History& history);
    // Step badges are numbered in the order of the list.
    void Renumber();
    CanvasItemFactory* CurrentFactory() const;
    uint32_t CurrentColor() const;
    void EndEditAll();
    void RefreshWndCoords();
    // The items of the screen, above the picture: committed items, the shape being drawn, the
    // current crop's shade and the selection's handles. Committed items whose outline misses
    // the picture area `area` are left out; `outlines` holds their outlines' bounds, in order.
    void DrawScreenItems(IPainter& painter, const Rect& area, const std::vector<Rect>& outlines);
    // Whether DrawScreenItems would draw anything.
    bool HasScreenItems() const;
    // Composes and presents the picture area under the surface rectangle `update`.
    void RenderPart(const Rect& update, ICanvasComposer& composer,
                    const std::vector<Rect>& outlines);

    CanvasItem* m_pSelected = nullptr;  // not owned
    CanvasItem* m_pCrop = nullptr;      // not owned; always also in m_items
    ItemList m_items;
    History m_done;  // the last step was done most recently
    History m_redo;  // the last step was undone most recently
    std::unique_ptr<ICanvasPicture> m_pPicture;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    float m_fZoomX = 1.0f;
    float m_fZoomY = 1.0f;
    ICanvasSurface* m_pSurface;  // not owned
    ICanvasHost* m_pEditor;      // not owned

    ICanvasSurface* m_listenedSurface = nullptr;  // not owned; the canvas is its listener
};
