/*
 * Puts overlapping, hidden, click-through and minimised windows at known places on the real
 * desktop, pumps messages so that they settle, and checks which window FindWindowUnderPoint names
 * at chosen points and with what bounds.
 */
#include "capture/window_under_point_win.h"

#include <gtest/gtest.h>

#include "canvas/geometry.h"
#include "core/ui/geometry_print.h"
#include "ui/geometry_win.h"
#include "win/capture/capture_fixtures.h"
#include "win/win_pump.h"

namespace {

using capture_test::ColourWindow;

TEST(WindowUnderPoint, TheTopmostVisibleWindowThatIsNotIgnored) {
    ColourWindow lower({100, 100, 400, 300}, RGB(200, 0, 0));
    ColourWindow upper({300, 200, 600, 500}, RGB(0, 0, 200), WS_EX_TOPMOST);
    ColourWindow hidden({0, 0, 800, 600}, RGB(0, 200, 0), WS_EX_TOPMOST);
    ::ShowWindow(hidden.Hwnd(), SW_HIDE);
    // Topmost and spread over both windows above, so it would be found at the points inside them
    // if click-through windows counted.
    ColourWindow clickThrough({0, 0, 800, 600}, RGB(9, 9, 9),
                              WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED);
    win_test::PumpMessages();

    auto at = [](Point point, std::vector<HWND> ignore = {}) {
        const auto found = FindWindowUnderPoint(point, ignore);
        return found ? found->window : nullptr;
    };
    EXPECT_EQ(at({350, 250}), upper.Hwnd());  // where both are
    EXPECT_EQ(at({150, 150}), lower.Hwnd());
    EXPECT_EQ(at({350, 250}, {upper.Hwnd()}), lower.Hwnd());
    // The upper window spans x 300 to 600 and y 200 to 500, the ends excluded, so (599, 499) is
    // its last pixel.
    EXPECT_EQ(at({599, 499}), upper.Hwnd());
    EXPECT_NE(at({600, 499}), upper.Hwnd());  // the right edge is outside

    const auto found = FindWindowUnderPoint({350, 250}, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bounds, VisibleWindowBounds(upper.Hwnd()));
    RECT rect{};
    ::GetWindowRect(upper.Hwnd(), &rect);
    // The extended frame lies within the window's rectangle (they are one where no frame is).
    EXPECT_EQ(IntersectRect(found->bounds, ToRect(rect)), found->bounds);
}

// A minimised window keeps its WS_VISIBLE style, so a test of visibility alone would still find
// it.
TEST(WindowUnderPoint, AMinimisedWindowIsNotThere) {
    ColourWindow window({100, 100, 400, 300}, RGB(200, 0, 0), WS_EX_TOPMOST);
    win_test::PumpMessages();
    ASSERT_TRUE(FindWindowUnderPoint({150, 150}, {}));
    EXPECT_EQ(FindWindowUnderPoint({150, 150}, {})->window, window.Hwnd());
    ::ShowWindow(window.Hwnd(), SW_MINIMIZE);
    win_test::PumpMessages();
    const auto found = FindWindowUnderPoint({150, 150}, {});
    // Some other window of the desktop may lie at this point, so only this one is ruled out.
    EXPECT_TRUE(!found || found->window != window.Hwnd());
}

}  // namespace
