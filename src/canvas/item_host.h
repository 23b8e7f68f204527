// What an item or a tool may ask of the canvas it lives on: read the picture, the view and the
// committed items, commit, select, repaint and set the cursor. Items hold this, not the canvas,
// so they depend on no more of it than they use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/canvas_picture.h"
#include "canvas/canvas_surface.h"
#include "canvas/geometry.h"
#include "canvas/item_outline.h"
#include "canvas/view_transform.h"

class CanvasItem;

class IItemHost {
public:
    using ItemList = std::vector<std::unique_ptr<CanvasItem>>;

    virtual ~IItemHost() = default;

    // Commits the current tool's item: the host takes it from the tool, appends and selects it,
    // and forgets what could be redone. Pointer items and items the current tool does not hold
    // are ignored.
    virtual void AddItem(CanvasItem* item) = 0;
    virtual void DrawItemTracking(CanvasItem* item) = 0;
    // Makes the item the selected one (null: no selection), moving the selected flag.
    virtual void SelectItem(CanvasItem* item) = 0;
    virtual bool IsCommitted(const CanvasItem* item) const = 0;
    virtual void InvalidateRect(const Rect& surfaceRect, bool erase) = 0;
    // Invalidates, without erasing, the surface area of the picture area that changes between
    // two looks of an item.
    virtual void InvalidateChange(const ItemOutline& before, const ItemOutline& after) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    virtual void UpdateNow() = 0;
    virtual void SetCursor(CanvasCursor cursor) = 0;

    // The committed items in drawing order.
    virtual const ItemList& GetItems() const = 0;
    // The number the next step badge gets: one more than the badges committed.
    virtual int NextStepNumber() const = 0;
    virtual CanvasItem* GetSelected() const = 0;
    // The current crop, or null.
    virtual CanvasItem* GetCrop() const = 0;
    // Null without a picture.
    virtual const ICanvasPicture* GetPicture() const = 0;
    // Null when nothing is drawn on.
    virtual ICanvasSurface* GetSurface() const = 0;
    virtual ViewTransform GetTransform() const = 0;
};
