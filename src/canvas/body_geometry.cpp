#include "canvas/body_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

WideSegment::WideSegment(Point from, Point to, float width)
    : m_from(from),
      m_dx(static_cast<double>(to.x) - from.x),
      m_dy(static_cast<double>(to.y) - from.y),
      m_lengthSquared(m_dx * m_dx + m_dy * m_dy) {
    const double half = static_cast<double>(width) / 2.0;
    m_crossLimit = half * half * m_lengthSquared;
}

bool WideSegment::Contains(Point p) const {
    if (m_lengthSquared == 0.0) {
        return false;
    }
    const double px = static_cast<double>(p.x) - m_from.x;
    const double py = static_cast<double>(p.y) - m_from.y;
    // Along the segment: the projection must fall between the two ends.
    const double along = px * m_dx + py * m_dy;
    if (along < 0.0 || along > m_lengthSquared) {
        return false;
    }
    // Across it: distance * length = |cross product|.
    const double cross = m_dx * py - m_dy * px;
    return cross * cross <= m_crossLimit;
}

EvenOddPolygon::EvenOddPolygon(std::span<const Point> points) {
    if (points.empty()) {
        return;
    }
    Rect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const Point& pt : points) {
        bounds.left = std::min(bounds.left, pt.x);
        bounds.top = std::min(bounds.top, pt.y);
        bounds.right = std::max(bounds.right, pt.x);
        bounds.bottom = std::max(bounds.bottom, pt.y);
    }
    m_bounds = bounds;
}

bool EvenOddPolygon::Contains(std::span<const Point> points, Point p) const {
    if (points.size() < 3 || p.x < m_bounds.left || p.x > m_bounds.right || p.y < m_bounds.top ||
        p.y > m_bounds.bottom) {
        return false;
    }
    bool inside = false;
    const size_t count = points.size();
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = points[j];
        const Point& b = points[i];
        // Half-open in y, so a vertex on the ray is counted once.
        if ((a.y > p.y) == (b.y > p.y)) {
            continue;
        }
        // The edge crosses the horizontal line through p; it lies right of p when the cross
        // product has the sign of the edge's vertical direction. Exact in 64-bit integers.
        const int64_t cross =
            (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(p.y) - a.y) -
            (static_cast<int64_t>(p.x) - a.x) * (static_cast<int64_t>(b.y) - a.y);
        if (cross == 0) {
            return false;  // on the edge
        }
        if ((cross > 0) == (b.y > a.y)) {
            inside = !inside;
        }
    }
    return inside;
}
