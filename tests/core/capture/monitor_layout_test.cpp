#include "capture/monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "canvas/geometry.h"
#include "core/capture/layouts.h"
#include "core/ui/geometry_print.h"

namespace {

using namespace layouts;

long long Area(const Rect& r) {
    return static_cast<long long>(r.Width()) * r.Height();
}

struct LayoutCase {
    std::string name;
    MonitorLayout layout;
    Rect bounds;
    std::vector<Rect> uncovered;
};

// A case reads as its name in GoogleTest's messages, not as its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<LayoutCase> LayoutCases() {
    return {
        {"MixedScales", MixedScales(), {0, 0, 5760, 2160}, {{3840, 1080, 5760, 2160}}},
        {"LeftOfPrimary", LeftOfPrimary(), {-1280, 0, 3840, 1080}, {{-1280, 1024, 0, 1080}}},
        {"Above", Above(), {-320, -1440, 2240, 1080}, {{-320, 0, 0, 1080}, {1920, 0, 2240, 1080}}},
        {"Portrait",
         Portrait(),
         {0, -420, 3000, 1500},
         {{0, -420, 1920, 0}, {0, 1080, 1920, 1500}}},
        {"OneMonitor", {Bare({0, 0, 1280, 1024}, kDpi100, true)}, {0, 0, 1280, 1024}, {}},
        // Three heights in a row: the gaps of the lower bands join where their columns agree.
        {"Staircase",
         {Bare({0, 0, 100, 100}), Bare({100, 0, 200, 50}), Bare({200, 0, 300, 25})},
         {0, 0, 300, 100},
         {{200, 25, 300, 50}, {100, 50, 300, 100}}},
        {"Empty", {}, {}, {}},
    };
}

class EachLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(EachLayout, BoundsHoldEveryMonitorWithNegativeOriginsKept) {
    EXPECT_EQ(DesktopBounds(GetParam().layout), GetParam().bounds);
}

TEST_P(EachLayout, GapsAreWhatNoMonitorCovers) {
    const LayoutCase& c = GetParam();
    const std::vector<Rect> gaps = UncoveredRects(c.layout);
    EXPECT_EQ(gaps, c.uncovered);
    // Whatever the rectangles, monitors and gaps together tile the bounds: no pixel twice, none
    // left out.
    long long area = 0;
    std::vector<Rect> pieces = gaps;
    for (const Monitor& monitor : c.layout) {
        pieces.push_back(monitor.bounds);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        area += Area(pieces[i]);
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            EXPECT_TRUE(IntersectRect(pieces[i], pieces[j]).IsEmpty()) << i << " and " << j;
        }
    }
    EXPECT_EQ(area, Area(c.bounds));
}

INSTANTIATE_TEST_SUITE_P(Layouts, EachLayout, testing::ValuesIn(LayoutCases()),
                         [](const auto& param) { return param.param.name; });

TEST(MonitorLayout, ThePointsMonitorAndTheNearestOneInAGap) {
    const MonitorLayout left = LeftOfPrimary();
    const MonitorLayout above = Above();
    struct Case {
        const MonitorLayout* layout;
        Point point;
        std::optional<size_t> holding;
        std::optional<size_t> nearest;
    };
    const Case cases[] = {
        {&left, {-1280, 0}, 0, 0},       // the left monitor's top-left pixel
        {&left, {-1, 1023}, 0, 0},       // its last pixel
        {&left, {0, 0}, 1, 1},           // the right edge is the next monitor's
        {&left, {3839, 1079}, 2, 2},     // the desktop's last pixel
        {&left, {-600, 1050}, {}, 0},    // the gap under the left monitor: it is nearer (27)...
        {&left, {-2, 1079}, {}, 1},      // ...than the primary (1), here not
        {&left, {5000, 500}, {}, 2},     // far off to the right
        {&left, {-5000, -5000}, {}, 0},  // far off to the top left
        {&above, {-100, -1}, 1, 1},      // above the primary's left edge, on the upper monitor
        {&above, {-100, 0}, {}, 1},      // the gap left of the primary: 100 from it, 1 from above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(MonitorHolding(*c.layout, c.point), c.holding);
        EXPECT_EQ(MonitorNearest(*c.layout, c.point), c.nearest);
    }
    EXPECT_EQ(MonitorNearest({}, {0, 0}), std::nullopt);
}

TEST(MonitorLayout, PrimaryIsTheMarkedOneElseTheFirst) {
    EXPECT_EQ(PrimaryMonitor(LeftOfPrimary()), 1u);
    EXPECT_EQ(PrimaryMonitor({Bare({0, 0, 10, 10}), Bare({10, 0, 20, 10})}), 0u);
    EXPECT_EQ(PrimaryMonitor({}), std::nullopt);
}

TEST(MonitorLayout, EachMonitorsPlaceInAPictureOfTheWholeDesktop) {
    struct Case {
        MonitorLayout layout;
        Rect rect;
        Rect inPicture;
    };
    const Case cases[] = {
        // A monitor left of the primary starts the picture; the primary comes after it.
        {LeftOfPrimary(), {-1280, 0, 0, 1024}, {0, 0, 1280, 1024}},
        {LeftOfPrimary(), {0, 0, 1920, 1080}, {1280, 0, 3200, 1080}},
        // The monitor above starts the picture, 320 pixels left of the primary.
        {Above(), {0, 0, 1920, 1080}, {320, 1440, 2240, 2520}},
        {Portrait(), {1920, -420, 3000, 1500}, {1920, 0, 3000, 1920}},
        // A region across two monitors of different scales is the same physical pixels.
        {MixedScales(), {3000, 500, 4500, 900}, {3000, 500, 4500, 900}},
        // Cut to the desktop; nothing when it lies off it.
        {LeftOfPrimary(), {-2000, -10, -1000, 10}, {0, 0, 280, 10}},
        {LeftOfPrimary(), {5000, 0, 5100, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rect));
        EXPECT_EQ(RectInDesktopPicture(c.rect, DesktopBounds(c.layout)), c.inPicture);
    }
}

TEST(MonitorLayout, TheEditorCoversTheWorkAreaAtTheMonitorsScale) {
    const MonitorLayout mixed = MixedScales();
    const EditorPlacement big = PlaceEditor(mixed[0]);
    EXPECT_EQ(big.window, (Rect{0, 0, 3840, 2100}));
    EXPECT_EQ(big.dpi, kDpi150);
    EXPECT_EQ(big.imageScale, 150);
    EXPECT_DOUBLE_EQ(big.pictureScale, 1.5);

    const EditorPlacement side = PlaceEditor(mixed[1]);
    EXPECT_EQ(side.window, (Rect{3840, 0, 5760, 1080}));
    EXPECT_EQ(side.imageScale, 100);
    EXPECT_DOUBLE_EQ(side.pictureScale, 1.0);

    // Left of the primary: negative coordinates stay; an odd DPI gets the next pictures up; a
    // monitor whose work area the system did not give gets its bounds, an unknown DPI 96.
    const EditorPlacement left = PlaceEditor(WithTaskbar({-1280, 0, 0, 1024}, 110, false));
    EXPECT_EQ(left.window, (Rect{-1280, 0, 0, 979}));
    EXPECT_EQ(left.imageScale, 125);
    const EditorPlacement unknown = PlaceEditor({{-1280, 0, 0, 1024}, {}, 0, false});
    EXPECT_EQ(unknown.window, (Rect{-1280, 0, 0, 1024}));
    EXPECT_EQ(unknown.dpi, kDpi100);
    EXPECT_EQ(unknown.imageScale, 100);
}

}  // namespace
