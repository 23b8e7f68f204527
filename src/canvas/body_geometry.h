// Body hit tests of the stroke-like items, done with plain geometry so that the pointer tool can
// ask them on every mouse move without a graphics library or an allocation.
#pragma once

#include <span>

#include "canvas/geometry.h"

// A line segment widened by a pen with flat ends: the points within half the pen width of the
// line, between the perpendiculars through its two ends. A segment of no length covers nothing.
class WideSegment {
public:
    WideSegment(Point from, Point to, float width);

    bool Contains(Point p) const;

private:
    Point m_from;
    double m_dx;
    double m_dy;
    double m_lengthSquared;
    // (width / 2)^2 * length^2: the bound of the squared cross product.
    double m_crossLimit;
};

// The even-odd (alternate) fill of the closed polygon through the points: a point is inside
// when a ray from it crosses the polygon's edges an odd number of times. Points exactly on an
// edge count as outside, so a polygon that encloses no area (a straight stroke drawn there and
// back) contains nothing. The polygon keeps only the box around the points; the points are
// passed again to every test, so a stale polygon can answer wrongly but never read freed memory.
class EvenOddPolygon {
public:
    explicit EvenOddPolygon(std::span<const Point> points);

    // `points` must be those the polygon was made from.
    bool Contains(std::span<const Point> points, Point p) const;

private:
    // The smallest box around the points, inclusive on every side: a cheap first rejection.
    Rect m_bounds;
};
