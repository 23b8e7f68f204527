// Float points and rectangles of the canvas, rectangle helpers and colors; the integer types
// are the shared ones of ui/geometry.h.
//
// A rectangle is always (left, top, right, bottom) with right and bottom exclusive: a point lies
// inside when left <= x < right and top <= y < bottom. Width and height are right - left and
// bottom - top.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ui/geometry.h"

struct PointF {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }

    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

// The rectangle spanned by two corner points given in any order.
constexpr Rect NormalizedRect(Point a, Point b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, left + (a.x > b.x ? a.x - b.x : b.x - a.x),
            top + (a.y > b.y ? a.y - b.y : b.y - a.y)};
}

// Grows the rectangle by d on every side (shrinks it for negative d).
constexpr Rect InflateRect(const Rect& r, int d) {
    return {r.left - d, r.top - d, r.right + d, r.bottom + d};
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
constexpr Rect UnionRect(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The common part; empty rectangles come back as all zero.
constexpr Rect IntersectRect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? Rect{} : r;
}

constexpr bool PtInRect(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

constexpr Point OffsetPoint(Point p, int dx, int dy) {
    return {p.x + dx, p.y + dy};
}

// Colors: a COLORREF holds red in the low byte, then green, then blue (0x00BBGGRR); drawing
// takes ARGB (0xAARRGGBB).
constexpr uint32_t MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
           (static_cast<uint32_t>(blue) << 16);
}

// The opaque ARGB color of a COLORREF.
constexpr uint32_t ColorRefToArgb(uint32_t colorRef) {
    const uint32_t red = colorRef & 0xFFu;
    const uint32_t green = (colorRef >> 8) & 0xFFu;
    const uint32_t blue = (colorRef >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}
