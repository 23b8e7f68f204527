/*
 * Plays presses, pointer moves, arrow keys and Enter against a PartSelection and checks which
 * desktop rectangle comes out. Each selection starts from a monitor layout, a pointer position and
 * a drag distance. Press opens a gesture, MovePointer or Release can turn it into a drag, and
 * Release ends it with the dragged rectangle or, for a click, a window or monitor. Arrows move the
 * pointer, or with shift build a selection without the mouse, which Enter then takes.
 */
#include "capture/part_selection.h"

#include <gtest/gtest.h>

#include "core/capture/layouts.h"
#include "core/ui/geometry_print.h"

namespace {

using namespace layouts;

// Pixels of travel that separate a click from a drag. The shaky click below moves 3 on both axes,
// so lowering this value can turn that case into a drag.
constexpr int kDragDistance = 4;

TEST(PartSelection, ADragAcrossTwoMonitorsSpansBothEndPixelsWhicheverWayItGoes) {
    // Right to left and bottom to top, from the 100 % monitor onto the 150 % one.
    PartSelection selection(MixedScales(), {0, 0}, kDragDistance);
    selection.Press({4000, 900});
    selection.MovePointer({3500, 600});
    ASSERT_TRUE(selection.Dragging());
    // Rectangles exclude their right and bottom edges, so the pressed pixel (4000, 900) is kept by
    // ending at 4001 and 901.
    EXPECT_EQ(selection.Selection(), (Rect{3500, 600, 4001, 901}));
    selection.MovePointer({3000, 200});
    // The window passed here is ignored, because a drag outranks whatever lies under the pointer.
    EXPECT_EQ(selection.Release({3000, 200}, Rect{0, 0, 100, 100}), (Rect{3000, 200, 4001, 901}));
    EXPECT_FALSE(selection.Dragging());
    EXPECT_EQ(selection.Selection(), std::nullopt);
}

TEST(PartSelection, ADragPastTheDesktopStopsAtItsEdgesNegativeOnesToo) {
    PartSelection selection(LeftOfPrimary(), {100, 100}, kDragDistance);
    selection.Press({-1000, 500});
    // Release alone makes this a drag, with no MovePointer before it. The end point is held at
    // (-1280, 0), and the pressed pixel (-1000, 500) gives the far edges -999 and 501.
    EXPECT_EQ(selection.Release({-9000, -9000}, std::nullopt), (Rect{-1280, 0, -999, 501}));
    selection.Press({3000, 1000});
    EXPECT_EQ(selection.Release({9000, 9000}, std::nullopt), (Rect{3000, 1000, 3840, 1080}));
    // The pointer stops on the last pixel inside the desktop, one less than the bounds 3840 and
    // 1080; adding that one back gives the rectangle's edges above.
    EXPECT_EQ(selection.Pointer(), (Point{3839, 1079}));
}

TEST(PartSelection, AClickChoosesTheWindowCutToTheDesktopElseTheMonitor) {
    const MonitorLayout layout = LeftOfPrimary();
    struct Case {
        const char* what;
        Point press;
        Point release;
        // The window offered to Release. The monitor is chosen when there is none, or when nothing
        // of it remains after the cut to the desktop.
        std::optional<Rect> window;
        Rect chosen;
    };
    const Case cases[] = {
        {"a window", {500, 500}, {500, 500}, Rect{400, 300, 900, 700}, {400, 300, 900, 700}},
        // A maximised window's frame reaches past the monitor; off the desktop it is cut.
        {"a window hanging off the desktop",
         {-1200, 10},
         {-1200, 10},
         Rect{-1290, -8, -200, 500},
         {-1280, 0, -200, 500}},
        {"no window", {-10, 10}, {-10, 10}, std::nullopt, {-1280, 0, 0, 1024}},
        {"a window wholly off the desktop",
         {10, 10},
         {10, 10},
         Rect{5000, 0, 5100, 50},
         {0, 0, 1920, 1080}},
        // A shaking hand moves the pointer less than the drag distance: still a click.
        {"a shaky click", {2000, 10}, {2003, 13}, std::nullopt, {1920, 0, 3840, 1080}},
        // In the gap below the left monitor, the nearest monitor.
        {"a click in a gap", {-640, 1070}, {-640, 1070}, std::nullopt, {-1280, 0, 0, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh selection for each case keeps the pointer and gesture of one from reaching the
        // next.
        PartSelection selection(layout, {0, 0}, kDragDistance);
        selection.Press(c.press);
        selection.MovePointer(c.release);
        EXPECT_EQ(selection.Release(c.release, c.window), c.chosen);
    }
}

TEST(PartSelection, ADragThatCameBackIsStillADrag) {
    PartSelection selection(LeftOfPrimary(), {0, 0}, kDragDistance);
    selection.Press({100, 100});
    selection.MovePointer({200, 200});
    // The release is only 1 pixel from the press, yet the earlier move of 100 had already made
    // this a drag. Start and end pixels both count, hence 2 x 2 pixels, and the window is not
    // used.
    EXPECT_EQ(selection.Release({101, 101}, Rect{0, 0, 50, 50}), (Rect{100, 100, 102, 102}));
}

TEST(PartSelection, AReleaseWithoutAPressChoosesNothing) {
    PartSelection selection(LeftOfPrimary(), {0, 0}, kDragDistance);
    // Even with a window on offer the result is empty: only a press opens a gesture that Release
    // can finish.
    EXPECT_EQ(selection.Release({10, 10}, Rect{0, 0, 50, 50}), std::nullopt);
}

TEST(PartSelection, EnterChoosesTheMonitorUnderThePointer) {
    const MonitorLayout layout = Above();
    PartSelection selection(layout, {500, 500}, kDragDistance);
    // With nothing selected, Enter falls back to the monitor of the current pointer, here still
    // the one given at construction.
    EXPECT_EQ(selection.Enter(), layout[0].bounds);
    selection.MovePointer({2000, -20});
    EXPECT_EQ(selection.Enter(), layout[1].bounds);
}

TEST(PartSelection, ArrowsMoveThePointerByOnePixelWithinTheDesktop) {
    PartSelection selection(Portrait(), {1919, -1}, kDragDistance);
    // The gap above the primary is part of the desktop: the pointer may stand there.
    EXPECT_EQ(selection.Pointer(), (Point{1919, -1}));
    selection.Arrow(1, 0, false);
    EXPECT_EQ(selection.Pointer(), (Point{1920, -1}));
    selection.Arrow(0, -1, false);
    EXPECT_EQ(selection.Pointer(), (Point{1920, -2}));
    EXPECT_EQ(selection.Selection(), std::nullopt);

    PartSelection corner(Portrait(), {2999, 1499}, kDragDistance);
    // The pointer already stands on the last pixel of the 3000 x 1500 corner, so both steps are
    // swallowed.
    corner.Arrow(1, 0, false);
    corner.Arrow(0, 1, false);
    EXPECT_EQ(corner.Pointer(), (Point{2999, 1499}));
}

TEST(PartSelection, ArrowsDuringADragMoveItsCorner) {
    PartSelection selection(LeftOfPrimary(), {0, 0}, kDragDistance);
    selection.Press({100, 100});
    selection.MovePointer({200, 150});
    selection.Arrow(1, 0, false);
    // Shift makes no difference while dragging: the corner goes from (200, 150) to (201, 149) and
    // the pressed corner stays.
    selection.Arrow(0, -1, true);
    EXPECT_EQ(selection.Selection(), (Rect{100, 100, 202, 150}));
    EXPECT_EQ(selection.Release({201, 149}, std::nullopt), (Rect{100, 100, 202, 150}));
}

TEST(PartSelection, ShiftArrowsGrowASelectionFromThePointerAndArrowsThenMoveItWhole) {
    PartSelection selection(LeftOfPrimary(), {-3, 10}, kDragDistance);
    for (int i = 0; i < 5; ++i) {
        // The starting pixel -3 stays as the anchor while the pointer walks to 2, so the right
        // edge becomes 3.
        selection.Arrow(1, 0, true);
    }
    selection.Arrow(0, 1, true);
    // Across the edge between the left monitor and the primary.
    EXPECT_EQ(selection.Selection(), (Rect{-3, 10, 3, 12}));
    selection.Arrow(-1, 0, true);
    EXPECT_EQ(selection.Selection(), (Rect{-3, 10, 2, 12}));
    // Moved whole, and stopped whole at the desktop's top.
    selection.Arrow(0, -1, false);
    EXPECT_EQ(selection.Selection(), (Rect{-3, 9, 2, 11}));
    // Only 9 of the 20 steps have room. The rest must not squeeze the selection, which keeps its
    // height of 2.
    for (int i = 0; i < 20; ++i) {
        selection.Arrow(0, -1, false);
    }
    EXPECT_EQ(selection.Selection(), (Rect{-3, 0, 2, 2}));
    EXPECT_EQ(selection.Enter(), (Rect{-3, 0, 2, 2}));
    // A press starts afresh.
    selection.Press({500, 500});
    EXPECT_EQ(selection.Release({500, 500}, std::nullopt), (Rect{0, 0, 1920, 1080}));
    // The old selection is gone after the click, so Enter gives the primary monitor under the
    // pointer.
    EXPECT_EQ(selection.Enter(), (Rect{0, 0, 1920, 1080}));
}

}  // namespace
