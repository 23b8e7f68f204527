// The part chooser's magnifier: a square lens of enlarged pixels around the pointer with a
// caption under it (the pointer's coordinates and the selection's size), placed beside the
// pointer and kept whole on the pointer's monitor, so it never straddles two monitors of
// different scales.
#pragma once

#include <string>

#include "capture/monitor_layout.h"
#include "ui/geometry.h"

struct MagnifierLayout {
    Rect window;   // the whole magnifier, virtual-desktop pixels
    Rect lens;     // its top square, where the enlarged pixels go
    Rect caption;  // the strip below the lens
    Rect source;   // the desktop pixels the lens enlarges, centred on the pointer
};

// `lensSide`: the lens's side; `captionHeight`: the strip under it; `zoom`: how many lens pixels
// one desktop pixel takes; `gap`: the magnifier's distance from the pointer. It sits below and to
// the right of the pointer, on the other side where the monitor ends, and inside the monitor
// whatever happens (a monitor smaller than the magnifier gets it at its top-left corner).
MagnifierLayout PlaceMagnifier(const MonitorLayout& layout, Point pointer, int lensSide,
                               int captionHeight, int zoom, int gap);

// The magnifier's text: the pointer's virtual-desktop coordinates, and the selection's size when
// there is one ("-1280, 40" / "-1280, 40   300 x 200").
std::wstring MagnifierCaption(Point pointer, const IntSize* selection);
