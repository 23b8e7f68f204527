// The canvas answers some questions without GDI+ (the view transform, the body hit tests). These
// tests put the same questions to GDI+ and compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/body_geometry.h"
#include "canvas/view_transform.h"
#include "gdiplus_support.h"

namespace canvas_win_test {
namespace {

// --- The view transform ---

TEST(GdiplusAgreement, ViewTransformMapsPointsAsAGdiplusMatrixDoes) {
    ASSERT_TRUE(EnsureGdiplus());
    // Actual size, the fitted factors of common screens in common windows, and zooms whose
    // products land on halves.
    const float zooms[] = {1.0f,
                           2.0f,
                           0.5f,
                           0.25f,
                           1.5f,
                           3.0f,
                           1.0f / 3.0f,
                           0.6f,
                           0.75f,
                           1004.0f / 2160.0f,
                           1280.0f / 3840.0f,
                           0.8015625f,
                           0.7317073f,
                           0.9458661f};
    // The vertical scroll is half of this in whole numbers, so odd values also test uneven pairs:
    // 333 goes with 166 and 1999 with 999.
    const int scrolls[] = {0, 1, 7, 100, 333, 1999};
    int compared = 0;
    for (float zoomX : zooms) {
        // The second value gives the axes different factors, so a swap of the x and y zoom would
        // show.
        for (float zoomY : {zoomX, 0.5f}) {
            for (int scroll : scrolls) {
                const ViewTransform view(zoomX, zoomY, scroll, scroll / 2);
                Gdiplus::Matrix forward;
                forward.Translate(static_cast<float>(-scroll), static_cast<float>(-(scroll / 2)));
                // Prepending makes the scale act first and the scroll afterwards, in surface
                // pixels. With zoom 0.5 and scroll 100, x = 300 goes to 150 - 100 = 50; in the
                // other order it would be (300 - 100) * 0.5 = 100.
                forward.Scale(zoomX, zoomY, Gdiplus::MatrixOrderPrepend);
                Gdiplus::Matrix inverse;
                {
                    float e[6];
                    forward.GetElements(e);
                    // The inverse starts with the forward matrix's own six elements and is
                    // inverted in place below.
                    inverse.SetElements(e[0], e[1], e[2], e[3], e[4], e[5]);
                    // The elements must be equal to the last bit before points are compared. A
                    // later mismatch then comes from the mapping, the rounding or the inverse, not
                    // from a different forward matrix.
                    const auto mine = view.Elements();
                    for (int i = 0; i < 6; ++i) {
                        ASSERT_EQ(mine[static_cast<size_t>(i)], e[i]) << i;
                    }
                }
                ASSERT_EQ(inverse.Invert(), Gdiplus::Ok);
                // The grid starts at -40 so that rounding of negative coordinates is compared too.
                for (int y = -40; y <= 2200; y += 37) {
                    for (int x = -40; x <= 3900; x += 13) {
                        // Gdiplus::Point holds integers and is transformed in place, so GDI+'s own
                        // rounding to whole pixels is part of the comparison.
                        Gdiplus::Point there(x, y);
                        forward.TransformPoints(&there, 1);
                        const Point surface = view.ToSurface({x, y});
                        ASSERT_EQ(surface, (Point{there.X, there.Y}))
                            << "to surface " << x << "," << y << " zoom " << zoomX << "/" << zoomY
                            << " scroll " << scroll;
                        // This takes the grid point afresh as a surface point. It is not a round
                        // trip of the point above, so rounding in one direction can't hide an
                        // error in the other.
                        Gdiplus::Point back(x, y);
                        inverse.TransformPoints(&back, 1);
                        const Point picture = view.ToPicture({x, y});
                        ASSERT_EQ(picture, (Point{back.X, back.Y}))
                            << "to picture " << x << "," << y << " zoom " << zoomX << "/" << zoomY
                            << " scroll " << scroll;
                        ++compared;
                    }
                }
            }
        }
    }
    // A full run compares 168 views at 61 * 304 points, about 3.1 million; the bound catches loops
    // that hardly run.
    EXPECT_GT(compared, 100000);
}

// --- Body hit tests ---

// Grid points closer than this to the true boundary of a body are not compared: GDI+ decides
// them by rasterising the region, and rasterisation rules legitimately differ there. Measured
// under Wine: with no margin the answers differ on points exactly on the boundary (GDI regions
// leave out their right and bottom edges), with half a pixel on a few points of short or
// slanted strokes, with one pixel nowhere.
constexpr double kBoundaryTolerance = 1.0;

// Projects the point onto the line through a and b, then limits the foot to the segment. For
// (0,0)-(10,0), the point (5,3) gives t = 0.5 and distance 3; (14,3) gives t = 1.4, cut to 1, and
// distance 5 from the end b.
double DistanceToSegment(double px, double py, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Equal end points would divide by zero; t = 0 makes the result the distance to that single
    // point. The random walk below can stand still for a step and so produce such segments.
    double t = length2 == 0.0 ? 0.0 : ((px - a.x) * dx + (py - a.y) * dy) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The four corners of a segment widened by `width` with flat ends.
std::vector<std::pair<double, double>> WideCorners(Point a, Point b, double width) {
    // The ends must differ, as the length is a divisor below.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // (nx, ny) is perpendicular to the stroke and half the width long. For (10,10)-(110,10) and
    // width 4 it is (0, 2), which gives the corners (10,12), (110,12), (110,8) and (10,8).
    const double nx = -(b.y - a.y) / length * width / 2.0;
    const double ny = (b.x - a.x) / length * width / 2.0;
    // The corners run around the outline in order, because DistanceToPolygonEdges joins each one
    // to the next.
    return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

// The distance has no sign: a point just inside and one just outside are equally near, so the
// tolerance cuts a band on both sides of the outline. With no corners the result stays at 1e300.
double DistanceToPolygonEdges(double px, double py,
                              const std::vector<std::pair<double, double>>& corners) {
    double best = 1e300;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const double dx = b.first - a.first;
        const double dy = b.second - a.second;
        const double length2 = dx * dx + dy * dy;
        double t = length2 == 0.0 ? 0.0 : ((px - a.first) * dx + (py - a.second) * dy) / length2;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(px - (a.first + t * dx), py - (a.second + t * dy)));
    }
    return best;
}

// Tallies over all strokes of a test. `inside` counts the compared points that GDI+ puts in the
// body; skipped points enter neither of the other two counts.
struct Agreement {
    int compared = 0;
    int inside = 0;
    int skipped = 0;
};

TEST(GdiplusAgreement, ArrowBodyMatchesTheWidenedPathRegion) {
    ASSERT_TRUE(EnsureGdiplus());
    // Both directions of one line, a vertical, slopes either way, nearly upright and nearly level
    // lines, and one only three pixels long each way.
    const std::pair<Point, Point> strokes[] = {
        {{10, 10}, {110, 10}}, {{110, 10}, {10, 10}}, {{20, 20}, {20, 120}},
        {{5, 7}, {93, 61}},    {{90, 5}, {12, 100}},  {{30, 30}, {31, 90}},
        {{40, 40}, {43, 43}},  {{0, 50}, {100, 52}},  {{17, 83}, {99, 3}},
    };
    Agreement total;
    for (const auto& [from, to] : strokes) {
        Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
        path.AddLine(from.x, from.y, to.x, to.y);
        Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), ArrowItem::kBodyWidth);
        // A bare line encloses no area. Widening replaces it with the outline of the pen's stroke,
        // whose default flat caps match the flat ends of WideCorners.
        ASSERT_EQ(path.Widen(&pen, nullptr, 0.25f), Gdiplus::Ok);
        Gdiplus::Region region(&path);
        const WideSegment body(from, to, ArrowItem::kBodyWidth);
        const auto corners = WideCorners(from, to, ArrowItem::kBodyWidth);
        // The grid reaches beyond the strokes on every side, so points off the ends are tested as
        // well.
        for (int y = -5; y <= 130; ++y) {
            for (int x = -5; x <= 130; ++x) {
                if (DistanceToPolygonEdges(x, y, corners) < kBoundaryTolerance) {
                    ++total.skipped;
                    continue;
                }
                const bool gdiplus = region.IsVisible(x, y) != FALSE;
                total.inside += gdiplus ? 1 : 0;
                ASSERT_EQ(body.Contains({x, y}), gdiplus)
                    << "stroke " << from.x << "," << from.y << "-" << to.x << "," << to.y << " at "
                    << x << "," << y;
                ++total.compared;
            }
        }
    }
    // Keeps the tolerance honest: if the skipped band grew to a large share of the grid, agreement
    // on the rest would prove little.
    EXPECT_GT(total.compared, 10 * total.skipped);
    // Two tests that both answered "outside" everywhere would agree too, so a good number of
    // points must lie inside.
    EXPECT_GT(total.inside, 3000);
}

TEST(GdiplusAgreement, PenBodyMatchesTheClosedPathRegion) {
    ASSERT_TRUE(EnsureGdiplus());
    std::vector<std::vector<Point>> strokes = {
        {{10, 10}, {100, 10}, {100, 100}, {10, 100}, {10, 20}},          // nearly closed loop
        {{10, 10}, {110, 110}},                                          // straight
        {{10, 10}, {60, 60}, {110, 110}, {60, 60}},                      // there and back
        {{10, 60}, {60, 10}, {110, 60}, {60, 110}, {10, 60}, {60, 60}},  // diamond and tail
        {{10, 10}, {110, 110}, {110, 10}, {10, 110}},                    // bow tie
        {{60, 5}, {95, 115}, {5, 40}, {115, 40}, {25, 115}},             // star: hollow centre
        {{10, 10}, {40, 100}, {70, 10}, {100, 100}, {120, 10}},          // zigzag
    };
    // A long random walk, as a hand draws.
    std::vector<Point> walk{{60, 60}};
    // The fixed seed and unsigned wraparound give the same walk on every run, so a failure can be
    // repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. The remainder 0 to 6, less 3, gives a step of -3 to 3.
        const int dx = static_cast<int>((seed >> 16) % 7) - 3;
        seed = seed * 1103515245u + 12345u;
        const int dy = static_cast<int>((seed >> 16) % 7) - 3;
        // Clamping keeps the walk within 0 to 125, inside the tested grid of -5 to 130.
        walk.push_back(
            {std::clamp(walk.back().x + dx, 0, 125), std::clamp(walk.back().y + dy, 0, 125)});
    }
    strokes.push_back(walk);

    Agreement total;
    for (const auto& points : strokes) {
        // Alternate fill is the even-odd rule, the one the polygon has to match: the centre of the
        // star, surrounded twice, counts as outside.
        Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
        std::vector<Gdiplus::Point> gdiPoints;
        for (const Point& pt : points) {
            gdiPoints.emplace_back(pt.x, pt.y);
        }
        path.AddLines(gdiPoints.data(), static_cast<INT>(gdiPoints.size()));
        // Adds the edge from the last point back to the first. The distance loop below wraps its
        // index for the same edge.
        path.CloseFigure();
        Gdiplus::Region region(&path);
        const EvenOddPolygon body(points);
        for (int y = -5; y <= 130; ++y) {
            for (int x = -5; x <= 130; ++x) {
                double nearest = 1e300;
                for (size_t i = 0; i < points.size(); ++i) {
                    nearest = std::min(nearest, DistanceToSegment(x, y, points[i],
                                                                  points[(i + 1) % points.size()]));
                }
                if (nearest < kBoundaryTolerance) {
                    ++total.skipped;
                    continue;
                }
                const bool gdiplus = region.IsVisible(x, y) != FALSE;
                total.inside += gdiplus ? 1 : 0;
                // Contains takes the points again, so they must be the same ones the body was
                // built from.
                ASSERT_EQ(body.Contains(points, {x, y}), gdiplus)
                    << "stroke of " << points.size() << " points at " << x << "," << y;
                ++total.compared;
            }
        }
    }
    EXPECT_GT(total.compared, 4 * total.skipped);
    // The straight stroke and the one that goes back on itself enclose nothing, so the inside
    // points have to come from the other shapes.
    EXPECT_GT(total.inside, 20000);
}

}  // namespace
}  // namespace canvas_win_test
