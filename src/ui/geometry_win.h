// The portable rectangles and the window system's RECT, one into the other: both are given by
// their edges, so nothing changes but the type.
#pragma once

#include <windows.h>

#include "ui/geometry.h"

inline Rect ToRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

inline RECT ToRECT(const Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
