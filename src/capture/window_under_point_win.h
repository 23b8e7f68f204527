// The window the part chooser outlines and chooses with a click: the topmost visible top-level
// window under a point, its visible bounds as the system reports them.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "ui/geometry.h"

struct WindowUnderPoint {
    HWND window = nullptr;
    Rect bounds;  // virtual-desktop pixels, not yet cut to the desktop
};

// Skips the windows of `ignore` (the chooser's own), hidden, minimised and cloaked windows,
// windows that let the mouse through, and the shell's desktop. The bounds are the extended frame
// (DWMWA_EXTENDED_FRAME_BOUNDS: without the invisible resize borders Windows 10 puts around a
// window) where the system gives it, else the window's rectangle.
std::optional<WindowUnderPoint> FindWindowUnderPoint(Point point, const std::vector<HWND>& ignore);

// A window's visible bounds as above.
Rect VisibleWindowBounds(HWND window);
