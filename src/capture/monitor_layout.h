// The monitors of the desktop as the capture sees them: where each lies in physical pixels on
// the virtual desktop (a monitor left of or above the primary one has negative coordinates), its
// work area, its DPI. What is asked of them (which monitor holds a point, the desktop's bounds,
// the parts no monitor covers, where a monitor lies in a picture of the whole desktop, where the
// editor goes) is answered here, on layouts given as numbers, so that layouts this machine cannot
// show (two scales at once) are tested too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/display_scale.h"
#include "ui/geometry.h"

struct Monitor {
    Rect bounds;    // physical pixels, virtual-desktop coordinates
    Rect workArea;  // the bounds less the taskbars and docked bars
    int dpi = kDefaultDpi;
    bool primary = false;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The monitors in the order the system listed them.
using MonitorLayout = std::vector<Monitor>;

// What no monitor shows in a picture of the whole desktop: one neutral grey (0x00RRGGBB, the
// picture's pixel form), never whatever the screen's memory held there.
inline constexpr uint32_t kUncoveredColor = 0x00808080u;

// The monitor whose bounds hold the point; none when the point lies in a gap or off the desktop.
std::optional<size_t> MonitorHolding(const MonitorLayout& layout, Point point);

// The monitor holding the point, else the nearest one (the shortest distance to its bounds; on a
// tie the earlier listed one, as the system's MONITOR_DEFAULTTONEAREST does). An empty layout has
// none.
std::optional<size_t> MonitorNearest(const MonitorLayout& layout, Point point);

// The primary monitor; the first one when none is marked so. None for an empty layout.
std::optional<size_t> PrimaryMonitor(const MonitorLayout& layout);

// The smallest rectangle holding every monitor: the virtual desktop. Empty (all zero) for an
// empty layout.
Rect DesktopBounds(const MonitorLayout& layout);

// The parts of the desktop's bounds that no monitor covers, as rectangles that do not overlap,
// in virtual-desktop coordinates, top to bottom and left to right; rows of the same columns are
// joined.
std::vector<Rect> UncoveredRects(const MonitorLayout& layout);

// A rectangle of the virtual desktop in the coordinates of a picture of the whole desktop (whose
// top-left pixel is the desktop's top-left corner), cut to the picture; empty when nothing of it
// lies on the desktop.
Rect RectInDesktopPicture(const Rect& desktopRect, const Rect& desktopBounds);

// Where the editor goes for a capture asked for on a monitor: over its work area, laid out for
// its scale.
struct EditorPlacement {
    Rect window;                  // the work area, virtual-desktop coordinates
    int dpi = kDefaultDpi;        // the monitor's
    int imageScale = kFullScale;  // percent: the scale of the pictures the editor shows there
    double pictureScale = 1;      // what annotations on a capture of that monitor are multiplied by
};

EditorPlacement PlaceEditor(const Monitor& monitor);
