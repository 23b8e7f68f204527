#include "canvas/view_transform.h"

#include <climits>
#include <cmath>

namespace {

using MatrixElements = std::array<float, 6>;

// One point through a matrix, each product and sum rounded to float as the matrix code does.
PointF Apply(const MatrixElements& m, Point p) {
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    const float xx = x * m[0];
    const float yx = y * m[2];
    const float xy = x * m[1];
    const float yy = y * m[3];
    float outX = xx + yx;
    outX = outX + m[4];
    float outY = xy + yy;
    outY = outY + m[5];
    return {outX, outY};
}

}  // namespace

ViewTransform::ViewTransform(float zoomX, float zoomY, int scrollX, int scrollY)
    : m_zoomX(zoomX), m_zoomY(zoomY), m_scrollX(scrollX), m_scrollY(scrollY) {
    // Identity, translated by -scroll, then a scale prepended: the scale touches only the
    // diagonal, the translation stays as it is.
    m_forward = {
        zoomX, 0.0f, 0.0f, zoomY, -static_cast<float>(scrollX), -static_cast<float>(scrollY)};

    const MatrixElements& c = m_forward;
    const float ad = c[0] * c[3];
    const float bc = c[1] * c[2];
    const float det = ad - bc;
    if (!(std::fabs(static_cast<double>(det)) >= 1e-5)) {
        m_inverse = m_forward;
        return;
    }
    const float e1 = c[2] * c[5];
    const float e2 = c[3] * c[4];
    const float f1 = c[0] * c[5];
    const float f2 = c[1] * c[4];
    m_inverse = {c[3] / det, -c[1] / det,     -c[2] / det,
                 c[0] / det, (e1 - e2) / det, -(f1 - f2) / det};
}

int ViewTransform::Round(float value) {
    const float shifted = std::floor(value + 0.5f);
    if (!(shifted >= static_cast<float>(INT_MIN) && shifted < 2147483648.0f)) {
        return INT_MIN;
    }
    return static_cast<int>(shifted);
}

Point ViewTransform::ToSurface(Point picture) const {
    const PointF p = Apply(m_forward, picture);
    return {Round(p.x), Round(p.y)};
}

Point ViewTransform::ToPicture(Point surface) const {
    const PointF p = Apply(m_inverse, surface);
    return {Round(p.x), Round(p.y)};
}
