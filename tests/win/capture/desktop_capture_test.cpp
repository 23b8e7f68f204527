// The monitors as the system reports them, and the pictures of the desktop cut from one copy of
// the screen. This machine shows one monitor; where the layout matters beyond it (gaps, an
// origin away from the primary monitor's), the capture is given a layout of its own over the
// same screen.
#include "capture/desktop_capture_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "capture/monitor_layout_win.h"
#include "canvas/geometry.h"
#include "core/ui/geometry_print.h"
#include "win/capture/capture_fixtures.h"
#include "win/win_pump.h"

namespace {

using namespace capture_test;

constexpr COLORREF kMarker = RGB(30, 200, 90);
constexpr RECT kMarkerRect{200, 120, 360, 260};

TEST(MonitorLayoutWin, AgreesWithTheSystemMetrics) {
    const MonitorLayout layout = ReadMonitorLayout();
    ASSERT_EQ(layout.size(), static_cast<size_t>(::GetSystemMetrics(SM_CMONITORS)));
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    EXPECT_EQ(DesktopBounds(layout), (Rect{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                           top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)}));
    const auto primary = PrimaryMonitor(layout);
    ASSERT_TRUE(primary);
    EXPECT_TRUE(layout[*primary].primary);
    EXPECT_EQ(layout[*primary].bounds,
              (Rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}));
    for (const Monitor& monitor : layout) {
        EXPECT_GT(monitor.dpi, 0);
        EXPECT_EQ(IntersectRect(monitor.workArea, monitor.bounds), monitor.workArea);
    }
    EXPECT_EQ(MonitorFromDesktopPoint({5, 5}).bounds, layout[*primary].bounds);
}

TEST(DesktopCapture, HoldsTheScreenAtItsPlaceInTheSystemsPictureForm) {
    ColourWindow marker(kMarkerRect, kMarker, WS_EX_TOPMOST);
    ASSERT_EQ(WaitForScreenPixel(280, 190, AsPixel(kMarker)), AsPixel(kMarker));
    const MonitorLayout layout = ReadMonitorLayout();
    const DesktopPicture desktop = CaptureDesktop(layout);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop.area, DesktopBounds(layout));
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(desktop.bitmap.get(), sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, desktop.area.Width());
    EXPECT_EQ(info.bmHeight, desktop.area.Height());
    // Corners and centre of the marker: at its place, neither moved nor stretched.
    for (POINT p : {POINT{200, 120}, POINT{359, 259}, POINT{280, 190}}) {
        EXPECT_EQ(PixelAt(desktop, p.x, p.y), AsPixel(kMarker)) << p.x << ", " << p.y;
    }
    EXPECT_NE(PixelAt(desktop, 199, 190), AsPixel(kMarker));
    EXPECT_NE(PixelAt(desktop, 360, 190), AsPixel(kMarker));
}

TEST(DesktopCapture, StartsAtTheLayoutsOriginAndPaintsWhatNoMonitorCovers) {
    ColourWindow marker(kMarkerRect, kMarker, WS_EX_TOPMOST);
    ASSERT_EQ(WaitForScreenPixel(280, 190, AsPixel(kMarker)), AsPixel(kMarker));
    // Two monitors of the layout over the real screen, the second lower than the first: the
    // marker lies partly in the gap below the first.
    const MonitorLayout layout = {{{100, 50, 300, 200}, {100, 50, 300, 200}, 96, true},
                                  {{300, 50, 500, 400}, {300, 50, 500, 400}, 96, false}};
    const DesktopPicture desktop = CaptureDesktop(layout);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop.area, (Rect{100, 50, 500, 400}));
    EXPECT_EQ(PixelAt(desktop, 250, 150), AsPixel(kMarker));  // on the first monitor
    EXPECT_EQ(PixelAt(desktop, 320, 250), AsPixel(kMarker));  // on the second
    for (POINT p : {POINT{250, 200}, POINT{299, 399}, POINT{100, 399}}) {
        EXPECT_EQ(PixelAt(desktop, p.x, p.y), kUncoveredColor) << p.x << ", " << p.y;
    }
}

TEST(DesktopCapture, CutsExactlyTheRectangleAndNothingOutsideThePicture) {
    const DesktopPicture desktop = PatternPicture({-300, -20, 500, 400}, [](int x, int y) {
        return static_cast<uint32_t>(((x + 1000) & 0xFFF) << 12 | ((y + 1000) & 0xFFF));
    });
    struct Case {
        Rect asked;
        Rect cut;
    };
    const Case cases[] = {
        {{-10, -5, 20, 40}, {-10, -5, 20, 40}},            // across the origin
        {{-400, 390, -290, 500}, {-300, 390, -290, 400}},  // hanging off a corner
        {{-300, -20, 500, 400}, {-300, -20, 500, 400}},    // all of it
        {{600, 0, 700, 10}, {}},                           // beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.asked));
        const DesktopPicture part = CutFromDesktop(desktop, c.asked);
        if (c.cut.IsEmpty()) {
            EXPECT_FALSE(part);
            continue;
        }
        ASSERT_TRUE(part);
        EXPECT_EQ(part.area, c.cut);
        for (int y = c.cut.top; y < c.cut.bottom; y += 7) {
            for (int x = c.cut.left; x < c.cut.right; x += 5) {
                ASSERT_EQ(PixelAt(part, x, y), PixelAt(desktop, x, y)) << x << ", " << y;
            }
        }
        EXPECT_EQ(PixelAt(part, c.cut.right - 1, c.cut.bottom - 1),
                  PixelAt(desktop, c.cut.right - 1, c.cut.bottom - 1));
    }
}

// When the system cannot give the process the GDI objects a capture needs (a process holds at most
// 10 000 of them on Windows, 65 536 under Wine), the capture and the cut report their failure
// instead of handing on a broken picture, and work again once objects are free. This is the only
// real way found to make them fail here: under Wine a process short of memory loses its X
// connection first, and a desktop whose picture does not fit in memory cannot be made with X's
// window sizes.
TEST(DesktopCapture, FailsWhileNoGdiObjectIsLeftAndWorksAgainAfter) {
    const MonitorLayout layout = ReadMonitorLayout();
    const DesktopPicture before = CaptureDesktop(layout);
    ASSERT_TRUE(before);
    std::vector<win::UniqueBrush> held;
    for (size_t i = 0; i < 200'000; ++i) {
        win::UniqueBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
        if (!brush) {
            break;
        }
        held.push_back(std::move(brush));
    }
    ASSERT_LT(held.size(), 200'000u) << "the system never ran out of GDI objects";

    const DesktopPicture failed = CaptureDesktop(layout);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.bits, nullptr);
    EXPECT_FALSE(CutFromDesktop(before, {0, 0, 10, 10}));

    held.clear();
    const DesktopPicture capture = CaptureDesktop(layout);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture.area, DesktopBounds(layout));
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(capture.bitmap.get(), sizeof info, &info));
    EXPECT_EQ(info.bmWidth, capture.area.Width());
    EXPECT_EQ(info.bmHeight, capture.area.Height());
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_TRUE(CutFromDesktop(capture, {0, 0, 10, 10}));
}

}  // namespace
