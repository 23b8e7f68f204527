/*
 * Checks ViewTransform on plain numbers: the way to the surface multiplies by the zoom and
 * subtracts the scroll, the way back adds the scroll before it divides, and both round to whole
 * pixels.
 */
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(ViewTransform, MapsPictureToSurfaceAsZoomTimesPointMinusScroll) {
    const ViewTransform view(2.0f, 2.0f, 100, 0);
    EXPECT_EQ(view.ToSurface({200, 25}), (Point{300, 50}));
    EXPECT_EQ(view.ToPicture({300, 50}), (Point{200, 25}));
    // -0.0f compares equal to 0.0f, so the sign of a zero scroll is not checked.
    const std::array<float, 6> expected{2.0f, 0.0f, 0.0f, 2.0f, -100.0f, -0.0f};
    EXPECT_EQ(view.Elements(), expected);
}

TEST(ViewTransform, IdentityByDefault) {
    const ViewTransform view;
    EXPECT_EQ(view.ToSurface({-7, 12}), (Point{-7, 12}));
    EXPECT_EQ(view.ToPicture({-7, 12}), (Point{-7, 12}));
}

TEST(ViewTransform, RoundsHalvesUpTowardPositiveInfinity) {
    const ViewTransform half(0.5f, 0.5f, 0, 0);
    EXPECT_EQ(half.ToSurface({3, 5}), (Point{2, 3}));      // 1.5, 2.5
    EXPECT_EQ(half.ToSurface({-3, -5}), (Point{-1, -2}));  // -1.5, -2.5
    const ViewTransform third(3.0f, 3.0f, 0, 0);
    EXPECT_EQ(third.ToPicture({1, 2}), (Point{0, 1}));  // 0.33, 0.67
    EXPECT_EQ(third.ToPicture({-1, -2}), (Point{0, -1}));
}

TEST(ViewTransform, InverseUndoesTheScrollBeforeTheZoom) {
    const ViewTransform view(1.5f, 0.25f, 30, 40);
    // (0 + 30) / 1.5 = 20 and (0 + 40) / 0.25 = 160.
    EXPECT_EQ(view.ToPicture({0, 0}), (Point{20, 160}));
    EXPECT_EQ(view.ToPicture({-30, -40}), (Point{0, 0}));
    for (int x = -5; x <= 300; x += 7) {
        const Point surface = view.ToSurface({x, x});
        const Point back = view.ToPicture(surface);
        EXPECT_LE(std::abs(back.x - x), 1) << x;  // a surface pixel may hold no picture pixel
        // At zoom 0.25 a surface pixel spans four picture pixels, so rounding to it can be off by
        // two.
        EXPECT_LE(std::abs(back.y - x), 2) << x;
    }
}

TEST(ViewTransform, ValuesWithoutAnIntegerRoundToIntMin) {
    EXPECT_EQ(ViewTransform::Round(NAN), INT_MIN);
    // 3e9 lies above the largest int, about 2.147e9.
    EXPECT_EQ(ViewTransform::Round(3e9f), INT_MIN);
    EXPECT_EQ(ViewTransform::Round(-3e9f), INT_MIN);
    EXPECT_EQ(ViewTransform::Round(-0.5f), 0);
    EXPECT_EQ(ViewTransform::Round(-0.51f), -1);
    // A zoom of zero cannot be inverted: the inverse is left as the forward matrix.
    const ViewTransform flat(0.0f, 0.0f, 10, 10);
    // The forward matrix gives 0 * 50 - 10 = -10.
    EXPECT_EQ(flat.ToPicture({50, 50}), (Point{-10, -10}));
}

}  // namespace
