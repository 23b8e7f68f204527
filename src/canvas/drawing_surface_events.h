// Events of the drawing surface: the picture area of the editor does no drawing and no mouse
// handling of its own, it turns paints and mouse input into these events.
#pragma once

#include <cstdint>

#include "canvas/geometry.h"
#include "ui/notifier.h"

class DrawingSurface;
class ICanvasComposer;

class DrawingSurfaceEvents : public NotifierEventsBase {
public:
    // `update` is the paint's update rectangle in surface coordinates; `composer` serves this
    // paint only.
    virtual void OnPaint(DrawingSurface* /*sender*/, const Rect& /*update*/,
                         ICanvasComposer& /*composer*/) {}
    // Flags as in the mouse messages; points in surface client coordinates, which may lie
    // outside the surface (even negative) while the mouse is captured.
    virtual void OnLButtonDown(uint32_t /*flags*/, const Point& /*point*/) {}
    virtual void OnLButtonUp(uint32_t /*flags*/, const Point& /*point*/) {}
    virtual void OnMouseMove(uint32_t /*flags*/, const Point& /*point*/) {}
    virtual void OnLButtonDblClk(uint32_t /*flags*/, const Point& /*point*/) {}
    virtual void OnRButtonUp(uint32_t /*flags*/, const Point& /*point*/) {}
    virtual void OnRButtonDown(uint32_t /*flags*/, const Point& /*point*/) {}

protected:
    ~DrawingSurfaceEvents() = default;
};
