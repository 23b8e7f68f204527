// The geometry of what a change repaints: bands along strokes and edges, the difference of two
// veils, and the parts a paint of a region composes.
#include "canvas/item_outline.h"

#include <gtest/gtest.h>

#include "canvas_fakes.h"

namespace canvas_test {
namespace {

long long BoxPixels(const std::vector<Rect>& rects) {
    const Rect box = BoundsOf(rects);
    return static_cast<long long>(box.Width()) * box.Height();
}

long long SummedPixels(const std::vector<Rect>& rects) {
    long long sum = 0;
    for (const Rect& r : rects) {
        sum += static_cast<long long>(r.Width()) * r.Height();
    }
    return sum;
}

TEST(ItemOutline, StrokeBandsHoldTheLineAndLittleElse) {
    const struct {
        Point from;
        Point to;
    } strokes[] = {
        {{0, 0}, {3839, 2159}},  // a corner-to-corner arrow on a large screen
        {{500, 40}, {20, 700}},  // steep, drawn backwards
        {{10, 10}, {110, 10}},   // flat
        {{5, 5}, {5, 5}},        // a single point
    };
    constexpr int kReach = 7;
    for (const auto& s : strokes) {
        SCOPED_TRACE(Str(s.from) + " to " + Str(s.to));
        std::vector<Rect> bands;
        AddStrokeBands(s.from, s.to, kReach, bands);
        // Every point of the line, and everything within the reach across it at both ends.
        const int steps = std::max(std::abs(s.to.x - s.from.x), std::abs(s.to.y - s.from.y));
        for (int i = 0; i <= steps; ++i) {
            const Point p{s.from.x + (s.to.x - s.from.x) * i / std::max(steps, 1),
                          s.from.y + (s.to.y - s.from.y) * i / std::max(steps, 1)};
            ASSERT_TRUE(Covers(bands, p)) << Str(p);
        }
        for (Point end : {s.from, s.to}) {
            for (Point d :
                 {Point{kReach, 0}, Point{-kReach, 0}, Point{0, kReach}, Point{0, -kReach}}) {
                EXPECT_TRUE(Covers(bands, {end.x + d.x, end.y + d.y})) << Str(end);
            }
        }
        // A long diagonal is a thin band, not its bounding box.
        if (s.to.x - s.from.x > 1000) {
            EXPECT_LT(SummedPixels(bands), BoxPixels(bands) / 20);
        }
    }
}

TEST(ItemOutline, AChangedVeilRepaintsWhereTheOldAndNewRectanglesDiffer) {
    const Rect old{100, 100, 500, 400};
    const struct {
        const char* name;
        Rect veil;
        long long changed;  // pixels
    } cases[] = {
        {"the same", old, 0},
        {"grown by 4 to the right", {100, 100, 504, 400}, 4 * 300},
        {"grown at a corner", {100, 100, 504, 403}, 4 * 300 + 404 * 3},
        {"shrunk at a corner", {100, 100, 490, 390}, 400 * 300 - 390 * 290},
        {"moved apart", {600, 500, 700, 600}, 400 * 300 + 100 * 100},
        {"gone", {}, 400 * 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Rect> area = ChangedArea({old, {}}, {c.veil, {}});
        EXPECT_EQ(SummedPixels(area), c.changed);  // the pieces do not overlap
        if (c.changed > 0) {
            EXPECT_EQ(CoveredPixels(area), c.changed);
        }
    }
    // The bands of both looks come along.
    const std::vector<Rect> area = ChangedArea({{}, {{0, 0, 10, 10}}}, {{}, {{50, 50, 60, 60}}});
    EXPECT_TRUE(Covers(area, {5, 5}));
    EXPECT_TRUE(Covers(area, {55, 55}));
}

TEST(ItemOutline, EdgeBandsLieAlongTheFourEdges) {
    std::vector<Rect> bands;
    AddEdgeBands({100, 100, 300, 200}, 2, 5, bands);
    for (Point p : {Point{98, 98}, Point{104, 150}, Point{200, 101}, Point{301, 199},
                    Point{295, 150}, Point{200, 196}}) {
        EXPECT_TRUE(Covers(bands, p)) << Str(p);
    }
    for (Point p : {Point{97, 150}, Point{106, 150}, Point{200, 106}, Point{302, 150}}) {
        EXPECT_FALSE(Covers(bands, p)) << Str(p);
    }
}

TEST(ItemOutline, PaintPartsHoldTheRegionInFewSmallParts) {
    // The region of a step of a frame over a 3840 x 2160 screen: its four edges, before and
    // after.
    std::vector<Rect> region;
    AddEdgeBands({4, 4, 3835, 2155}, 2, 5, region);
    AddEdgeBands({4, 4, 3837, 2156}, 2, 5, region);
    const std::vector<Rect> parts = PaintParts(region);
    EXPECT_LE(parts.size(), 4u);
    EXPECT_LT(SummedPixels(parts), BoxPixels(region) / 25);
    for (const Rect& r : region) {
        for (Point p : {r.TopLeft(), Point{r.right - 1, r.bottom - 1},
                        Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}}) {
            ASSERT_TRUE(Covers(parts, p)) << Str(p);
        }
    }

    // A long diagonal band would be dozens of parts, each drawing the whole line: its box.
    std::vector<Rect> diagonal;
    AddStrokeBands({0, 0}, {3839, 2159}, 7, diagonal);
    EXPECT_EQ(PaintParts(diagonal), (std::vector<Rect>{BoundsOf(diagonal)}));
    // Pieces that cover most of their bounding box are painted as the box.
    const std::vector<Rect> most = {{0, 0, 100, 40}, {0, 40, 60, 100}, {70, 50, 100, 100}};
    EXPECT_EQ(PaintParts(most), (std::vector<Rect>{{0, 0, 100, 100}}));
    // Two pieces far apart in one row stay apart.
    const std::vector<Rect> apart = {{0, 0, 10, 10}, {500, 0, 510, 10}};
    EXPECT_EQ(PaintParts(apart), apart);
    EXPECT_TRUE(PaintParts({}).empty());
}

}  // namespace
}  // namespace canvas_test
