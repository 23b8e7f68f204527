/*
 * Places the magnifier on the described desks and checks its rectangles. It goes below right of
 * the pointer by the gap, changes side where it would leave the pointer's monitor, and is then
 * held inside that monitor. The window is the lens with the caption under it, here 160 by 180.
 */
#include "capture/magnifier_layout.h"

#include <gtest/gtest.h>

#include "canvas/geometry.h"
#include "core/capture/layouts.h"
#include "core/ui/geometry_print.h"

namespace {

using namespace layouts;

constexpr int kLens = 160;
constexpr int kCaption = 20;
constexpr int kZoom = 8;
constexpr int kGap = 20;

// Clipping leaves inner unchanged only when no part of it sticks out.
bool Inside(const Rect& inner, const Rect& outer) {
    return IntersectRect(inner, outer) == inner;
}

TEST(MagnifierLayout, BesideThePointerAndWhollyOnItsMonitor) {
    const MonitorLayout layout = LeftOfPrimary();
    struct Case {
        const char* what;
        Point pointer;
        Rect window;
    };
    // At y 1000 the window would end at 1000 + 20 + 180 = 1200, past 1024, so its top becomes 1000
    // - 20 - 180 = 800. In the gap that gives 870 to 1050, still too low, and it is pushed up to
    // 844.
    const Case cases[] = {
        {"below right", {500, 500}, {520, 520, 680, 700}},
        // At the right edge of the left monitor it goes left rather than onto the primary.
        {"left of the pointer at a monitor's right edge", {-10, 100}, {-190, 120, -30, 300}},
        {"above the pointer at a monitor's bottom", {-600, 1000}, {-580, 800, -420, 980}},
        {"above left in the desktop's corner", {3839, 1079}, {3659, 879, 3819, 1059}},
        // In the gap below the left monitor: on the nearest monitor, kept inside it.
        {"in a gap", {-600, 1070}, {-580, 844, -420, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MagnifierLayout placed =
            PlaceMagnifier(layout, c.pointer, kLens, kCaption, kZoom, kGap);
        EXPECT_EQ(placed.window, c.window);
        EXPECT_FALSE(PtInRect(placed.window, c.pointer));
    }
}

TEST(MagnifierLayout, AMonitorSmallerThanTheMagnifierShowsItsTopLeft) {
    const MonitorLayout tiny = {Bare({-100, 0, 0, 120}), Bare({0, 0, 1000, 1000}, kDpi100, true)};
    const Rect window = PlaceMagnifier(tiny, {-50, 60}, kLens, kCaption, kZoom, kGap).window;
    // Neither side fits, so the window runs over the right and bottom edges.
    EXPECT_EQ(window.TopLeft(), (Point{-100, 0}));
}

TEST(MagnifierLayout, TheSourceIsCentredOnThePointerAndFillsTheLens) {
    const MagnifierLayout placed =
        PlaceMagnifier(Portrait(), {2500, -400}, kLens, kCaption, kZoom, kGap);
    // The source is 160 / 8 = 20 pixels wide, 10 on each side of the pointer.
    EXPECT_EQ(placed.source, (Rect{2490, -410, 2510, -390}));
    EXPECT_EQ(placed.lens, (Rect{2520, -380, 2680, -220}));
    EXPECT_EQ(placed.caption, (Rect{2520, -220, 2680, -200}));
    EXPECT_EQ(placed.source.Width() * kZoom, placed.lens.Width());
    EXPECT_TRUE(Inside(placed.window, Portrait()[1].bounds));
}

TEST(MagnifierLayout, CaptionGivesDesktopCoordinatesAndTheSelectionsSize) {
    EXPECT_EQ(MagnifierCaption({-1280, 40}, nullptr), L"-1280, 40");
    const IntSize size{300, 200};
    EXPECT_EQ(MagnifierCaption({5, -7}, &size), L"5, -7   300 x 200");
}

}  // namespace
