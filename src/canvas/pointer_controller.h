// The mouse on the drawing surface turned into the current tool's actions: a press makes the
// tool's item when it has none, and the item's handlers receive each event as a surface and a
// picture point; a right click selects the item under the mouse and opens the context menu.
#pragma once

#include <cstdint>

#include "canvas/canvas_host.h"
#include "canvas/canvas_item.h"
#include "canvas/geometry.h"
#include "canvas/item_host.h"

class PointerController {
public:
    // Neither is owned; without an editor there is no tool and the mouse does nothing but the
    // right click.
    PointerController(IItemHost& canvas, ICanvasHost* editor)
        : m_canvas(canvas), m_editor(editor) {}

    // The factory of the tool the user picked, or null.
    CanvasItemFactory* CurrentFactory() const;
    // The tool's item while it is dragged out, or null.
    CanvasItem* Shape() const;

    // Points in surface coordinates.
    void ButtonDown(const Point& surfacePoint);
    void ButtonUp(const Point& surfacePoint);
    void Move(const Point& surfacePoint);
    void DoubleClick(const Point& surfacePoint);
    void RightButtonUp(const Point& surfacePoint);

private:
    uint32_t CurrentColor() const;
    // Closes every text panel that is open: a click anywhere on the picture ends typing.
    void EndEditAll();

    IItemHost& m_canvas;
    ICanvasHost* m_editor;  // not owned
};
