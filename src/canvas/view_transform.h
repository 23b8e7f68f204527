// The view of the picture on the drawing surface: a zoom factor and a scroll offset per axis,
// surface = zoom * picture - scroll.
//
// Points are mapped the way GDI+ maps integer points through its matrix (translate by -scroll,
// then a prepended scale): the arithmetic is done in float, step by step as the matrix does it,
// and the result is rounded to the nearest integer with halves going up. The inverse uses the
// elements of the inverted matrix, so a surface point reaches the same picture point here as it
// does through GDI+.
#pragma once

#include <array>

#include "canvas/geometry.h"

class ViewTransform {
public:
    ViewTransform() = default;
    ViewTransform(float zoomX, float zoomY, int scrollX, int scrollY);

    Point ToSurface(Point picture) const;
    Point ToPicture(Point surface) const;

    float ZoomX() const { return m_zoomX; }
    float ZoomY() const { return m_zoomY; }
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }

    // The forward matrix as GDI+ holds it: m11, m12, m21, m22, dx, dy.
    std::array<float, 6> Elements() const { return m_forward; }

    // Rounds a transformed coordinate to an integer as GDI+ does. Values without an integer
    // (NaN, out of range) give INT_MIN, the processor's own answer for them.
    static int Round(float value);

private:
    float m_zoomX = 1.0f;
    float m_zoomY = 1.0f;
    int m_scrollX = 0;
    int m_scrollY = 0;
    std::array<float, 6> m_forward{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    // When the zoom leaves nothing to invert, GDI+ keeps the matrix as it was; so do we.
    std::array<float, 6> m_inverse{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};
