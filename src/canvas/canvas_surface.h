// What the canvas asks of the drawing surface window, what the surface tells its one listener,
// and the paint-time composition service the surface hands over with every paint.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/geometry.h"
#include "canvas/painter.h"
#include "canvas/text_editor.h"

class ICanvasComposer;
class ICanvasPicture;
class ISurfaceListener;
class ViewTransform;

// The cursors the tools show over the surface.
enum class CanvasCursor {
    None,      // no cursor: the pointer disappears
    Arrow,     // IDC_ARROW
    Cross,     // IDC_CROSS
    SizeAll,   // IDC_SIZEALL
    SizeNWSE,  // IDC_SIZENWSE
    SizeNESW,  // IDC_SIZENESW
    SizeWE,    // IDC_SIZEWE
    SizeNS,    // IDC_SIZENS
    Pen,       // the program's pen cursor resource
};

class ICanvasSurface {
public:
    // The one listener of the surface's paints and mouse input, set by the canvas that listens
    // and cleared by it (null) before it goes, so the surface never calls a listener that is
    // gone. Null: the surface paints nothing and ignores the mouse.
    virtual void SetListener(ISurfaceListener* listener) = 0;

    // Rectangles and points are in surface (client) coordinates.
    virtual void Invalidate(const Rect& rect, bool erase) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    // Invalidates the union of the rectangles without erasing, as one region.
    virtual void InvalidateRects(const std::vector<Rect>& rects) {
        for (const Rect& rect : rects) {
            Invalidate(rect, false);
        }
    }
    // Paints the invalid area now instead of waiting for the message loop.
    virtual void UpdateNow() = 0;
    virtual void SetCursor(CanvasCursor cursor) = 0;
    // A painter straight onto the surface window: surface coordinates, no transform, no
    // anti-aliasing. Null when the window has no device context to give.
    virtual std::unique_ptr<IPainter> CreateTrackingPainter() = 0;
    virtual void ShowContextMenu(Point surfacePoint) = 0;
    // The windows of a new text item, which reports to `client`, its font at the picture's
    // `scale`. Null where the surface has no windows to give: the item then keeps its text but
    // offers no panel to type it in.
    virtual std::unique_ptr<ITextEditor> CreateTextEditor(ITextEditorClient& /*client*/,
                                                          float /*scale*/) {
        return nullptr;
    }

protected:
    ~ICanvasSurface() = default;
};

// One paint of the surface. The platform owns the off-screen buffer of the picture; the canvas
// decides what is composed into it and asks for the result to be shown.
class ICanvasComposer {
public:
    // Prepares the picture rectangle `area` of the off-screen buffer (cleared, clipped to
    // `area`) and returns an anti-aliased painter on it in picture coordinates, valid until
    // Present. Null when nothing can be composed.
    virtual IPainter* BeginCompose(const ICanvasPicture& picture, const Rect& area) = 0;
    // Copies the part `shown` of the composed `area` onto the surface through the view
    // transform. The rest of the area was composed only so that a scaled copy finds the right
    // neighbours at shown's edges.
    virtual void Present(const Rect& area, const Rect& shown, const ViewTransform& view) = 0;
    // The most rows of the picture one composition may hold; a taller area is composed and
    // presented in strips.
    virtual int MaxComposeRows(const ICanvasPicture& /*picture*/) const { return INT_MAX; }
    // Shows the picture rectangle `area` as it is, for a paint with nothing over the picture,
    // without composing; false when this view cannot be shown that way (the caller then
    // composes).
    virtual bool PresentPicture(const ICanvasPicture& /*picture*/, const Rect& /*area*/,
                                const ViewTransform& /*view*/) {
        return false;
    }
    // The parts of the paint's update rectangle that need painting, surface coordinates; empty
    // when all of it does.
    virtual std::vector<Rect> UpdateParts() const { return {}; }

protected:
    ~ICanvasComposer() = default;
};

// What the surface tells its listener: the surface does no drawing and no mouse handling of its
// own, it turns paints and mouse input into these calls.
class ISurfaceListener {
public:
    // `update` is the paint's update rectangle in surface coordinates; `composer` serves this
    // paint only.
    virtual void OnPaint(const Rect& update, ICanvasComposer& composer) = 0;
    // Flags as in the mouse messages; points in surface client coordinates, which may lie
    // outside the surface (even negative) while the mouse is captured.
    virtual void OnLButtonDown(uint32_t flags, const Point& point) = 0;
    virtual void OnLButtonUp(uint32_t flags, const Point& point) = 0;
    virtual void OnMouseMove(uint32_t flags, const Point& point) = 0;
    virtual void OnLButtonDblClk(uint32_t flags, const Point& point) = 0;
    virtual void OnRButtonUp(uint32_t flags, const Point& point) = 0;

protected:
    ~ISurfaceListener() = default;
};
