// Desks described by numbers, as the system would report them: the layouts the capture's
// arithmetic is checked on (this machine cannot show two scales at once).
#pragma once

#include "capture/monitor_layout.h"

namespace layouts {

inline constexpr int kDpi100 = 96;
inline constexpr int kDpi150 = 144;

// A monitor whose taskbar (40 pixels at 100 %) takes the bottom of its work area.
inline Monitor WithTaskbar(Rect bounds, int dpi, bool primary) {
    const int taskbar = 40 * dpi / kDpi100;
    return {bounds, {bounds.left, bounds.top, bounds.right, bounds.bottom - taskbar}, dpi, primary};
}

inline Monitor Bare(Rect bounds, int dpi = kDpi100, bool primary = false) {
    return {bounds, bounds, dpi, primary};
}

// A 4K monitor at 150 % (primary) with a full-HD monitor at 100 % to its right, tops aligned.
inline MonitorLayout MixedScales() {
    return {WithTaskbar({0, 0, 3840, 2160}, kDpi150, true), Bare({3840, 0, 5760, 1080})};
}

// As measured under Wine: 1280 x 1024 left of a 1920 x 1080 primary, another 1920 x 1080 right.
inline MonitorLayout LeftOfPrimary() {
    return {Bare({-1280, 0, 0, 1024}), WithTaskbar({0, 0, 1920, 1080}, kDpi100, true),
            Bare({1920, 0, 3840, 1080})};
}

// A 2560 x 1440 monitor at 150 % above a 1920 x 1080 primary, 320 pixels further out on each side.
inline MonitorLayout Above() {
    return {WithTaskbar({0, 0, 1920, 1080}, kDpi100, true), Bare({-320, -1440, 2240, 0}, kDpi150)};
}

// A portrait monitor right of the primary, its top 420 pixels higher.
inline MonitorLayout Portrait() {
    return {WithTaskbar({0, 0, 1920, 1080}, kDpi100, true), Bare({1920, -420, 3000, 1500})};
}

}  // namespace layouts
