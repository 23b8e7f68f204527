#include "canvas/body_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WideSegment, CoversHalfThePenWidthOnEachSideBetweenItsEnds) {
    const WideSegment segment({0, 0}, {30, 40}, 7.0f);  // length 50, direction (0.6, 0.8)
    // Distances from the line: |30 y - 40 x| / 50.
    EXPECT_TRUE(segment.Contains({15, 20}));
    EXPECT_TRUE(segment.Contains({12, 21}));   // 3.0 away
    EXPECT_FALSE(segment.Contains({12, 22}));  // 3.6 away
    EXPECT_FALSE(segment.Contains({11, 23}));  // 5 away
    EXPECT_TRUE(segment.Contains({0, 0}));
    EXPECT_TRUE(segment.Contains({30, 40}));
    EXPECT_FALSE(segment.Contains({-1, -1}));  // before the start: flat end
    EXPECT_FALSE(segment.Contains({31, 41}));
}

TEST(WideSegment, SegmentOfNoLengthCoversNothing) {
    const WideSegment dot({5, 5}, {5, 5}, 7.0f);
    EXPECT_FALSE(dot.Contains({5, 5}));
}

TEST(EvenOddPolygon, SelfCrossingStarLeavesItsCentreOutside) {
    // A five-pointed star drawn in one stroke: the pentagon in the middle is crossed twice.
    const std::vector<Point> star{{100, 0}, {159, 181}, {5, 69}, {195, 69}, {41, 181}};
    const EvenOddPolygon polygon(star);
    EXPECT_FALSE(polygon.Contains(star, {100, 100}));  // the centre
    EXPECT_TRUE(polygon.Contains(star, {100, 30}));    // the top point
    EXPECT_FALSE(polygon.Contains(star, {10, 10}));
}

TEST(EvenOddPolygon, OpenStrokeIsClosedBackToItsFirstPoint) {
    const std::vector<Point> hook{{0, 0}, {100, 0}, {100, 100}};
    const EvenOddPolygon polygon(hook);
    EXPECT_TRUE(polygon.Contains(hook, {90, 10}));
    EXPECT_FALSE(polygon.Contains(hook, {10, 90}));
    EXPECT_FALSE(polygon.Contains(hook, {50, 50}));  // on the closing edge
}

TEST(EvenOddPolygon, FewerThanThreePointsEncloseNothing) {
    const std::vector<Point> two{{0, 0}, {100, 100}};
    EXPECT_FALSE(EvenOddPolygon(two).Contains(two, {50, 50}));
    EXPECT_FALSE(EvenOddPolygon({}).Contains({}, {0, 0}));
}

}  // namespace
