// Composes what the canvas shows and what leaves it, from the document: the picture area of a
// paint through the view transform, and the export scene at picture scale.
//
// Redactions are drawn below all the other items, right above the picture, whatever their
// place in the list; of the crop items only the current crop is drawn (on the screen) and cuts
// exports.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "canvas/canvas_document.h"
#include "canvas/canvas_surface.h"
#include "canvas/painter.h"
#include "canvas/view_transform.h"

// Whether the composed pixels under a redaction's box (picture coordinates, as far as the
// composition reaches) hold its colour and nothing else.
using RedactionCheck = std::function<bool(const Rect& box, uint32_t argb)>;

class CanvasRenderer {
public:
    // The document is borrowed for the renderer's life.
    explicit CanvasRenderer(const CanvasDocument& document) : m_document(document) {}

    // One paint of the surface: composes the picture area under `update` and presents it; where
    // the composer knows the parts of `update` that need painting, only those, one by one.
    // `shape` is the tool's item still being dragged, drawn over the committed ones, or null.
    void Render(const Rect& update, ICanvasComposer& composer, const ViewTransform& view,
                CanvasItem* shape) const;
    // The picture area a paint of the surface rectangle `update` composes.
    Rect PaintArea(const Rect& update, const ViewTransform& view) const;
    // The surface pixels that show the picture rectangle `rect` (with the neighbours a scaled
    // copy samples).
    static Rect SurfaceArea(const Rect& rect, const ViewTransform& view);

    // The picture rectangle the output covers (the current crop's bounds, or the whole
    // picture), false without a picture.
    bool GetExportRect(Rect& rect) const;
    // Draws what the output shows onto a painter in picture coordinates: the picture's part
    // under the export rectangle, then every committed item except crop items, in order
    // (redactions first). The caller clips to the picture and cuts the export rectangle out.
    // Once the redactions are drawn, and before anything is drawn over them, `check` is asked
    // about each one; false, and nothing more drawn, when a box does not hold: a redaction
    // whose fill failed must stop the export, never let the hidden pixels out.
    bool DrawExportScene(IPainter& painter, const RedactionCheck& check) const;

private:
    // Composes and presents the picture area under the surface rectangle `update`.
    void RenderPart(const Rect& update, ICanvasComposer& composer, const ViewTransform& view,
                    CanvasItem* shape, const std::vector<Rect>& outlines) const;
    // Whether DrawScreenItems would draw anything.
    bool HasScreenItems(const CanvasItem* shape) const;
    // The items of the screen, above the picture: committed items, the shape being drawn, the
    // current crop's shade and the selection's handles. Committed items whose outline misses
    // the picture area `area` are left out; `outlines` holds their outlines' bounds, in order.
    void DrawScreenItems(IPainter& painter, const Rect& area, CanvasItem* shape,
                         const std::vector<Rect>& outlines) const;

    const CanvasDocument& m_document;
};
