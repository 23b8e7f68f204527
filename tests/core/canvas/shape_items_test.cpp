/*
 * Checks the arrow, crop, highlight and pen items: where they can be hit, what they draw during
 * and after a drag, and how they follow moves. Some tests build an item directly and set its
 * points; others drag with the item's tool, where the item is the factory's m_current until the
 * release commits it to the canvas. Drawing goes to a RecordingPainter, which turns calls into
 * strings that are compared in order. Items hold picture coordinates and window coordinates side
 * by side, and the two differ once the canvas is zoomed.
 */
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace canvas_test {
namespace {

using ShapeItems = CanvasTest;

// --- Arrow ---

TEST_F(ShapeItems, ArrowBodyIsItsLineWidenedToSevenPixels) {
    CanvasItem* arrow = Commit<ArrowItemFactory>({10, 10}, {110, 10});
    ASSERT_NE(arrow, nullptr);
    // A selected item answers with handle numbers near its handles, which would hide the body
    // results at the ends.
    arrow->m_selected = false;
    EXPECT_EQ(arrow->HitTest(60, 12), kHitBody);
    // Seven pixels centred on y 10 reach three to each side, so 13 is the last row hit and 14 the
    // first one missed.
    EXPECT_EQ(arrow->HitTest(60, 13), kHitBody);
    EXPECT_EQ(arrow->HitTest(60, 14), kHitNothing);
    EXPECT_EQ(arrow->HitTest(60, 20), kHitNothing);
    // Flat ends: nothing beyond the two points.
    EXPECT_EQ(arrow->HitTest(9, 10), kHitNothing);
    EXPECT_EQ(arrow->HitTest(111, 10), kHitNothing);
}

TEST_F(ShapeItems, ArrowIsDrawnFromStartToEndWithItsHeadAtTheEnd) {
    // Colors come in as COLORREF, with red in the lowest byte, and are drawn as ARGB: 0x00336699
    // becomes FF996633.
    host.color = 0x00336699;
    UseTool<ArrowItemFactory>();
    Press({10, 10});
    MoveTo({110, 10});
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    // The item is not yet in the canvas's list while the button is down, so it has to be taken
    // from the factory.
    CanvasItem& tracking = *host.factory->m_current;
    tracking.Draw(painter);  // still dragging: the tracking color
    Release({110, 10});
    canvas.GetItems().back()->Draw(painter);
    EXPECT_EQ(drawn, (std::vector<std::string>{"arrow 10,10-110,10 FFB0C4DE w1.75 head4x4",
                                               "arrow 10,10-110,10 FF996633 w1.75 head4x4"}));
}

TEST_F(ShapeItems, ArrowHandlesAreItsEndsWithTheWestEastCursor) {
    ArrowItem arrow(&canvas);
    arrow.m_start = {1, 2};
    arrow.m_end = {3, 4};
    // A value that neither end has, so the first check proves that the point was written.
    Point pt{-1, -1};
    arrow.GetHandlePoint(1, pt);
    EXPECT_EQ(pt, (Point{1, 2}));
    arrow.GetHandlePoint(2, pt);
    EXPECT_EQ(pt, (Point{3, 4}));
    arrow.GetHandlePoint(3, pt);  // unknown numbers leave the output alone
    EXPECT_EQ(pt, (Point{3, 4}));
    EXPECT_EQ(arrow.GetHandleCursor(1), CanvasCursor::SizeWE);
    EXPECT_EQ(arrow.GetHandleCursor(2), CanvasCursor::SizeWE);
}

TEST_F(ShapeItems, ArrowBodyTestFollowsMovesAndHandleDrags) {
    ArrowItem arrow(&canvas);
    arrow.m_start = {10, 10};
    arrow.m_end = {110, 10};
    // Asked before the move on purpose: a shape kept from this call and not renewed would make the
    // checks below fail.
    EXPECT_TRUE(arrow.IsOnItem(60, 10));

    // A body tested before the move is not the one tested after it.
    arrow.Move(0, 50, 0, 50);
    EXPECT_FALSE(arrow.IsOnItem(60, 10));
    EXPECT_TRUE(arrow.IsOnItem(60, 60));

    // The arguments are the new position in the picture, the same in the window, and the handle
    // number; handle 2 is the end.
    arrow.MoveHandle(10, 200, 10, 200, 2);  // now from (10, 60) down to (10, 200)
    EXPECT_EQ(arrow.m_endWnd, (Point{10, 200}));
    EXPECT_FALSE(arrow.IsOnItem(60, 60));
    // x 12 is two pixels beside the line, which now runs down at x 10, so it is within the widened
    // body.
    EXPECT_TRUE(arrow.IsOnItem(12, 150));
}

// --- Crop and highlight: a ten pixel band along the inside of the border ---

TEST_F(ShapeItems, CropAndHighlightBodiesAreTheTenPixelBandInsideTheBorder) {
    CropItem crop(&canvas);
    HighlightItem highlight(&canvas);
    // The list type is spelled out because the two addresses have different types, from which a
    // braced list could not be deduced.
    for (CanvasItem* item : std::initializer_list<CanvasItem*>{&crop, &highlight}) {
        item->m_start = {0, 0};
        item->m_end = {100, 100};
        EXPECT_TRUE(item->IsOnItem(5, 50));
        EXPECT_TRUE(item->IsOnItem(9, 50));
        // The left band covers x 0 to 9, so 10 is the first pixel past it. At the bottom it covers
        // y 90 to 99.
        EXPECT_FALSE(item->IsOnItem(10, 50));
        EXPECT_FALSE(item->IsOnItem(50, 50));
        EXPECT_TRUE(item->IsOnItem(50, 90));
        EXPECT_TRUE(item->IsOnItem(99, 99));
        EXPECT_FALSE(item->IsOnItem(100, 50));  // right and bottom are outside
        EXPECT_FALSE(item->IsOnItem(-1, 50));

        // Too small for a band: all of the inside counts.
        item->m_end = {15, 15};
        // Two bands of ten need 20 pixels and the side is only 15, so there is no inside left to
        // exclude and each pixel is tried.
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                EXPECT_TRUE(item->IsOnItem(x, y)) << x << "," << y;
            }
        }
        EXPECT_FALSE(item->IsOnItem(15, 7));
    }
}

TEST_F(ShapeItems, CropShowsVeilWhileDrawnAndShadesTheOutsideOnceCommitted) {
    UseTool<CropItemFactory>();
    // Dragged up and to the left, so the start is the bottom right corner; the rectangle still has
    // to come out ordered as 10,20,50,40.
    Press({50, 40});
    MoveTo({10, 20});
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    host.factory->m_current->Draw(painter);
    Release({10, 20});
    canvas.GetItems().back()->Draw(painter);
    // The first two strings come from the draw during the drag, the last from the committed item,
    // which darkens what is around it and draws no frame of its own.
    EXPECT_EQ(drawn, (std::vector<std::string>{"fill 10,20,50,40 DCFFFFFF",
                                               "rect 10,20,50,40 FFB0C4DE w1.5 inset",
                                               "shade-except 10,20,50,40 DC404040"}));
}

TEST_F(ShapeItems, HighlightShowsWhiteVeilWhileDrawnAndAColoredFrameOnceCommitted) {
    // Pure green reads the same in COLORREF and ARGB order, giving FF00FF00.
    host.color = 0x0000FF00;
    UseTool<HighlightItemFactory>();
    Press({10, 20});
    MoveTo({50, 40});
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    host.factory->m_current->Draw(painter);
    Release({50, 40});
    canvas.GetItems().back()->Draw(painter);
    // The veil and the thin tracking frame belong to the drag. Once committed only the three pixel
    // frame in the item color is left, so the picture inside stays clear.
    EXPECT_EQ(drawn, (std::vector<std::string>{"fill 10,20,50,40 80FFFFFF",
                                               "rect 10,20,50,40 FFB0C4DE w1.5 inset",
                                               "rect 10,20,50,40 FF00FF00 w3 inset"}));
}

// --- Pen ---

TEST_F(ShapeItems, StraightPenStrokeEnclosesNothingWhileAClosedLoopIsHitInside) {
    CanvasItem* straight = Commit<PenItemFactory>({10, 10}, {100, 10});
    CanvasItem* diagonal = Commit<PenItemFactory>({200, 10}, {300, 110});
    UseTool<PenItemFactory>();
    // Stops at (10, 210), short of the first point, because a stroke that ends exactly there would
    // not be committed. The gap is closed for the hit test.
    CanvasItem* loop = Drag({{10, 200}, {100, 200}, {100, 290}, {10, 290}, {10, 210}});
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(diagonal, nullptr);
    ASSERT_NE(loop, nullptr);
    for (CanvasItem* item : {straight, diagonal, loop}) {
        // The ends of a selected stroke would answer with handle numbers, and the loops below run
        // right over them.
        item->m_selected = false;
    }
    // Runs past both ends of the stroke: a pen's body is the area it encloses, so even a point
    // right on the line is no hit.
    for (int x = 0; x <= 110; ++x) {
        EXPECT_EQ(straight->HitTest(x, 10), kHitNothing) << x;
    }
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(diagonal->HitTest(200 + i, 10 + i), kHitNothing) << i;
    }
    EXPECT_EQ(loop->HitTest(50, 250), kHitBody);
    // One pixel inside the corner at (10, 290), so the body reaches right up to the outline.
    EXPECT_EQ(loop->HitTest(11, 289), kHitBody);
    EXPECT_EQ(loop->HitTest(150, 250), kHitNothing);
    EXPECT_EQ(loop->HitTest(50, 300), kHitNothing);
}

TEST_F(ShapeItems, PenDrawsEveryRecordedSegmentInTheItemColor) {
    // Three different bytes show the channel order: 0x00010203 has red 3, green 2 and blue 1,
    // drawn as FF030201.
    host.color = 0x00010203;
    UseTool<PenItemFactory>();
    CanvasItem* pen = Drag({{0, 0}, {10, 0}, {10, 10}});
    ASSERT_NE(pen, nullptr);
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    pen->Draw(painter);
    // The release point is recorded as well, even where it repeats the last move.
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"line 0,0-10,0 FF030201 w3", "line 10,0-10,10 FF030201 w3",
                                        "line 10,10-10,10 FF030201 w3"}));
}

TEST_F(ShapeItems, PenShowsItsNewestSegmentStraightOnTheSurfaceWithoutInvalidating) {
    // At zoom 2 the window point (20, 20) is the picture point (10, 10), which tells apart the
    // coordinates used for showing and for storing.
    canvas.SetZoom(2.0f, 2.0f);
    surface.log.clear();
    UseTool<PenItemFactory>();
    Press({20, 20});
    MoveTo({40, 20});
    MoveTo({40, 60});
    // In window coordinates, one segment per move, from the previous point to the new one. Earlier
    // segments are not drawn again.
    EXPECT_EQ(surface.tracking, (std::vector<std::string>{"line 20,20-40,20 FF0000FF w3",
                                                          "line 40,20-40,60 FF0000FF w3"}));
    EXPECT_TRUE(surface.log.empty());
    Release({40, 60});
    // The full repaint waits for the release, when the item goes into the canvas.
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    auto* pen = static_cast<PenItem*>(canvas.GetItems().back().get());
    // The stored points are in the picture, half the window values, and the last is there twice
    // because the release adds its own.
    EXPECT_EQ(pen->m_points, (std::vector<Point>{{10, 10}, {20, 10}, {20, 30}, {20, 30}}));
}

TEST_F(ShapeItems, NewPenPressAfterAnUncommittedStrokeStartsAFreshStroke) {
    UseTool<PenItemFactory>();
    Drag({{10, 10}, {50, 50}, {10, 10}});  // ends on its first point: not committed
    EXPECT_TRUE(canvas.GetItems().empty());
    // Noted before the next drag, since the commit takes the item away from the factory.
    CanvasItem* pending = host.factory->m_current.get();
    CanvasItem* pen = Drag({{100, 100}, {120, 100}});
    ASSERT_EQ(pen, pending);  // the same object takes the next press
    // Three points from the second drag and none from the first: the press has to empty the list,
    // or the rejected stroke would be joined to the new one.
    EXPECT_EQ(static_cast<PenItem*>(pen)->m_points,
              (std::vector<Point>{{100, 100}, {120, 100}, {120, 100}}));
}

TEST_F(ShapeItems, MovingAPenStrokeMovesEveryPoint) {
    CanvasItem* pen = Commit<PenItemFactory>({10, 10}, {20, 30});
    ASSERT_NE(pen, nullptr);
    // A reference, so the check below sees the points as they are after the move.
    auto& points = static_cast<PenItem*>(pen)->m_points;
    surface.log.clear();
    // The first pair is the distance in the picture, the second the one in the window. The points
    // go by (5, -5), while the window end goes by (10, -10), from (20, 30) to (30, 20).
    pen->Move(5, -5, 10, -10);
    EXPECT_EQ(points, (std::vector<Point>{{15, 5}, {25, 25}, {25, 25}}));
    EXPECT_EQ(pen->m_start, (Point{15, 5}));
    EXPECT_EQ(pen->m_endWnd, (Point{30, 20}));
    // Whoever moves it repaints its outline before and after (the pointer tool does).
    EXPECT_TRUE(surface.log.empty());
}

TEST_F(ShapeItems, PenBodyTestFollowsMoves) {
    UseTool<PenItemFactory>();
    // A loop round a square: its inside is the stroke's body.
    CanvasItem* pen = Drag({{10, 10}, {50, 10}, {50, 50}, {10, 50}, {12, 12}});
    ASSERT_NE(pen, nullptr);
    // Asked once before the move, so that an area remembered from here would be caught afterwards.
    EXPECT_TRUE(pen->IsOnItem(30, 30));
    // A body tested before the move is not the one tested after it.
    pen->Move(100, 0, 100, 0);
    EXPECT_FALSE(pen->IsOnItem(30, 30));
    EXPECT_TRUE(pen->IsOnItem(130, 30));
}

TEST_F(ShapeItems, PenHandlesSitOnTheEndsButCannotBeDragged) {
    CanvasItem* pen = Commit<PenItemFactory>({10, 10}, {60, 10});
    ASSERT_NE(pen, nullptr);
    // The stroke is still selected from its commit, so its ends answer with handle numbers.
    EXPECT_EQ(pen->HitTest(10, 10), 1);
    EXPECT_EQ(pen->HitTest(60, 10), 2);
    EXPECT_EQ(pen->GetHandleCursor(1), CanvasCursor::None);
    UseTool<PointerItemFactory>();
    // Starts on handle 2. Both the end and the last recorded point must stay, as they describe the
    // same place.
    Drag({{60, 10}, {80, 40}});
    EXPECT_EQ(pen->m_end, (Point{60, 10}));
    EXPECT_EQ(static_cast<PenItem*>(pen)->m_points.back(), (Point{60, 10}));
}

TEST_F(ShapeItems, PenStrokeEndingOnItsFirstPointIsNotCommitted) {
    UseTool<PenItemFactory>();
    // The stroke goes round a real area, yet it is dropped: what counts is that the release point
    // equals the press point.
    Drag({{10, 10}, {40, 10}, {40, 40}, {10, 10}});
    EXPECT_TRUE(canvas.GetItems().empty());
}

}  // namespace
}  // namespace canvas_test
