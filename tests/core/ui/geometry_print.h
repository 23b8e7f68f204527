// Readable failure messages for the geometry types.
#pragma once

#include <ostream>

#include "ui/geometry.h"

inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{x " << r.left << ", y " << r.top << ", " << r.Width() << " x " << r.Height() << "}";
}

inline void PrintTo(const IntSize& s, std::ostream* os) {
    *os << s.cx << " x " << s.cy;
}
