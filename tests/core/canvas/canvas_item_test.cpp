/*
 * Pins down the geometry that the items share: where handles sit and how far they reach, which
 * stored coordinates a handle moves, and what a drag repaints. It also checks the cursor and the
 * kind of item that each tool gives. Some tests build items directly and set their points and
 * selection by hand, bypassing commit; others put a factory into the fake host and drive the mouse
 * through the canvas. A positive HitTest result is the number of a handle, counted from 1, while 0
 * or less means that no handle was hit.
 */
#include "canvas/canvas_item.h"

#include <gtest/gtest.h>

#include "canvas/eight_handles.h"
#include "canvas_fixture.h"

namespace canvas_test {
namespace {

using CanvasItemTest = CanvasTest;

TEST_F(CanvasItemTest, SelectedHandleReachesThreePixelsLeftAndUpAndThreeRightAndDown) {
    ArrowItem arrow(&canvas);
    arrow.m_start = {10, 20};
    // Far outside the scanned square, so the handle at this end cannot answer there.
    arrow.m_end = {200, 200};
    arrow.m_selected = true;
    for (int y = 10; y <= 30; ++y) {
        for (int x = 0; x <= 20; ++x) {
            // Both limits are included: 10 - 3 = 7 to 10 + 3 = 13 across, and 17 to 23 down. The
            // scan runs past them on every side, so a handle that reaches too far fails as well as
            // one that falls short.
            const bool onHandle = x >= 7 && x <= 13 && y >= 17 && y <= 23;
            EXPECT_EQ(arrow.HitTest(x, y) == 1, onHandle) << x << "," << y;
        }
    }
}

TEST_F(CanvasItemTest, UnselectedItemsNeverReportHandles) {
    ArrowItem arrow(&canvas);
    CropItem crop(&canvas);
    HighlightItem highlight(&canvas);
    PenItem pen(&canvas);
    for (CanvasItem* item : std::initializer_list<CanvasItem*>{&arrow, &crop, &highlight, &pen}) {
        item->m_start = {10, 20};
        item->m_end = {60, 80};
        for (int y = 10; y <= 90; ++y) {
            for (int x = 0; x <= 70; ++x) {
                EXPECT_LE(item->HitTest(x, y), 0) << x << "," << y;
            }
        }
        // Selecting the same item makes handle 1 answer at its start point. Without this check the
        // scan above would also pass for an item that has no handles at all.
        item->m_selected = true;
        EXPECT_EQ(item->HitTest(10, 20), 1);
    }
}

TEST_F(CanvasItemTest, HandlesAreTriedInOrderBeforeTheBody) {
    HighlightItem highlight(&canvas);
    highlight.m_start = {0, 0};
    highlight.m_end = {4, 4};  // handles 1..8 overlap; the lowest number wins
    highlight.m_selected = true;
    EXPECT_EQ(highlight.HitTest(0, 0), 1);
    EXPECT_EQ(highlight.HitTest(3, 3), 1);  // within reach of all eight
    // Handles at coordinate 0 reach to 3 and those at the midpoint 2 reach to 5, so 6 is within
    // reach of coordinate 4 alone. Only handle 5 has 4 both across and down.
    EXPECT_EQ(highlight.HitTest(6, 6), 5);  // only the bottom-right corner (4, 4) reaches
}

TEST(EightHandles, PointsAndCursorsGoClockwiseFromTheTopLeft) {
    // Across, (10 + 111) / 2 = 60.5 becomes 60; down, (20 + 221) / 2 = 120.5 becomes 120.
    const Rect bounds{10, 20, 111, 221};  // odd sizes: the midpoints truncate
    struct Case {
        int handle;
        Point point;
        CanvasCursor cursor;
    };
    // The last two rows lie just outside 1 to 8: such a number gives the top-left point and no
    // cursor.
    const Case cases[] = {
        {1, {10, 20}, CanvasCursor::SizeNWSE},   {2, {60, 20}, CanvasCursor::SizeNS},
        {3, {111, 20}, CanvasCursor::SizeNESW},  {4, {111, 120}, CanvasCursor::SizeWE},
        {5, {111, 221}, CanvasCursor::SizeNWSE}, {6, {60, 221}, CanvasCursor::SizeNS},
        {7, {10, 221}, CanvasCursor::SizeNESW},  {8, {10, 120}, CanvasCursor::SizeWE},
        {0, {10, 20}, CanvasCursor::None},       {9, {10, 20}, CanvasCursor::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EightHandlePoint(bounds, c.handle), c.point) << c.handle;
        EXPECT_EQ(EightHandleCursor(c.handle), c.cursor) << c.handle;
    }
}

TEST_F(CanvasItemTest, EightHandleMoveWritesStartAsTopLeftAndEndAsBottomRight) {
    struct Case {
        int handle;
        Point start, end;  // after moving the handle to (1, 2), surface (3, 4)
        Point startWnd, endWnd;
    };
    // Before: start (100, 100) surface (200, 200), end (300, 300) surface (600, 600).
    const Case cases[] = {
        {1, {1, 2}, {300, 300}, {3, 4}, {600, 600}},
        {2, {100, 2}, {300, 300}, {200, 4}, {600, 600}},
        {3, {100, 2}, {1, 300}, {200, 4}, {3, 600}},
        {4, {100, 100}, {1, 300}, {200, 200}, {3, 600}},
        {5, {100, 100}, {1, 2}, {200, 200}, {3, 4}},
        {6, {100, 100}, {300, 2}, {200, 200}, {600, 4}},
        {7, {1, 100}, {300, 2}, {3, 200}, {600, 4}},
        {8, {1, 100}, {300, 300}, {3, 200}, {600, 600}},
        {9, {100, 100}, {300, 300}, {200, 200}, {600, 600}},
    };
    for (const Case& c : cases) {
        // A new item for each handle, so that one move does not carry over into the next case.
        CropItem crop(&canvas);
        crop.m_start = {100, 100};
        crop.m_end = {300, 300};
        crop.m_startWnd = {200, 200};
        crop.m_endWnd = {600, 600};
        // Picture and surface positions are passed separately and each is written as given. A
        // corner handle sets two coordinates and an edge handle one: handle 3 sets the top through
        // start.y and the right side through end.x. The points are not put back in order, so
        // handle 5 leaves the end at (1, 2), above and left of the start.
        crop.MoveHandle(1, 2, 3, 4, c.handle);
        EXPECT_EQ(crop.m_start, c.start) << c.handle;
        EXPECT_EQ(crop.m_end, c.end) << c.handle;
        EXPECT_EQ(crop.m_startWnd, c.startWnd) << c.handle;
        EXPECT_EQ(crop.m_endWnd, c.endWnd) << c.handle;
    }
}

TEST_F(CanvasItemTest, ShapeDrawnFromBottomRightKeepsStartThereAndHandleOneMovesThatCorner) {
    for (bool crop : {true, false}) {
        CanvasItem* item = crop ? Commit<CropItemFactory>({200, 150}, {100, 50})
                                : Commit<HighlightItemFactory>({200, 150}, {100, 50});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_start, (Point{200, 150}));
        EXPECT_EQ(item->GetRect(), (Rect{100, 50, 200, 150}));
        // The handle comes from the ordered rectangle, not from the stored start, which is why it
        // is at (100, 50) while the start is at (200, 150).
        Point handle;
        item->GetHandlePoint(1, handle);
        EXPECT_EQ(handle, (Point{100, 50}));

        // Dragging the top-left handle with the pointer moves the stored start point, which is
        // the bottom-right corner, to the mouse.
        UseTool<PointerItemFactory>();
        // The commit left the item selected, so this press finds handle 1 and starts a resize.
        Drag({{100, 50}, {120, 70}});
        EXPECT_EQ(item->m_start, (Point{120, 70}));
        EXPECT_EQ(item->m_end, (Point{100, 50}));
        EXPECT_EQ(item->GetRect(), (Rect{100, 50, 120, 70}));
        // A change of picture discards the items, so the highlight round does not meet the crop of
        // the first. The item pointer must not be used after this.
        canvas.SetImage(nullptr);
    }
}

TEST_F(CanvasItemTest, DrawHandlesPaintsBlackSquaresOnlyWhenSelected) {
    CropItem crop(&canvas);
    crop.m_start = {10, 20};
    crop.m_end = {50, 60};
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    crop.DrawHandles(painter);
    EXPECT_TRUE(drawn.empty());

    crop.m_selected = true;
    crop.DrawHandles(painter);
    // Handle 1 at (10, 20) fills 7 to 14 and 17 to 24 with the far sides excluded, the same seven
    // pixels that the hit test accepts. The midpoints are 30 and 40, and the squares follow the
    // handle numbers clockwise.
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"fill 7,17,14,24 FF000000", "fill 27,17,34,24 FF000000",
                                        "fill 47,17,54,24 FF000000", "fill 47,37,54,44 FF000000",
                                        "fill 47,57,54,64 FF000000", "fill 27,57,34,64 FF000000",
                                        "fill 7,57,14,64 FF000000", "fill 7,37,14,44 FF000000"}));
}

TEST_F(CanvasItemTest, DragRepaintsWhereTheVeilChangesAndTheOutlinesOfBothLooks) {
    UseTool<HighlightItemFactory>();
    Press({10, 10});
    EXPECT_TRUE(surface.log.empty());
    MoveTo({50, 40});
    MoveTo({30, 20});
    ASSERT_EQ(surface.log, (std::vector<std::string>{"invalidate-region 6,6,52,42", "update",
                                                     "invalidate-region 8,8,52,42", "update"}));
    // The second step, from (10, 10)-(50, 40) to (10, 10)-(30, 20).
    const std::vector<Rect>& region = surface.regions[1];
    // The points that must be repainted are checked together with one that must not. (20, 15) lies
    // inside the region's bounds 8,8,52,42, so repainting the whole bounding box would fail here.
    const struct {
        Point point;
        bool repainted;
    } cases[] = {
        {{40, 30}, true},   // veiled before, not after
        {{29, 15}, true},   // the new right edge
        {{49, 39}, true},   // the old corner
        {{10, 15}, true},   // the left edge, outlined in both
        {{20, 15}, false},  // veiled in both, far from the edges
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Covers(region, c.point), c.repainted) << Str(c.point);
    }
    // Every move also offers the item the surface for its tracking feedback.
    EXPECT_EQ(surface.trackingPainters, 2);
    // Leaves only what the release causes: the commit repaints the whole surface, where the moves
    // repainted a region.
    surface.log.clear();
    Release({99, 99});
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    // The release point is not used.
    EXPECT_EQ(canvas.GetItems().back()->m_end, (Point{30, 20}));
}

TEST_F(CanvasItemTest, UpdateWndCoordsMapsBothPointsThroughZoomAndScroll) {
    ArrowItem arrow(&canvas);
    arrow.m_start = {200, 25};
    arrow.m_end = {3, 7};
    // Zoom comes first, then the scroll is subtracted in surface pixels: 200 * 2 - 100 = 300 and 3
    // * 2 - 100 = -94. Points scrolled out of view keep their negative coordinates.
    arrow.UpdateWndCoords(2.0f, 0.5f, 100, 3);
    EXPECT_EQ(arrow.m_startWnd, (Point{300, 10}));  // 12.5 - 3 = 9.5 rounds up
    EXPECT_EQ(arrow.m_endWnd, (Point{-94, 1}));     // 3.5 - 3 = 0.5 rounds up
}

TEST_F(CanvasItemTest, FactoriesSetTheirToolCursor) {
    struct Case {
        std::unique_ptr<CanvasItemFactory> factory;
        CanvasCursor cursor;
    };
    Case cases[] = {
        {std::make_unique<PenItemFactory>(&canvas), CanvasCursor::Pen},
        {std::make_unique<HighlightItemFactory>(&canvas), CanvasCursor::Cross},
        {std::make_unique<ArrowItemFactory>(&canvas), CanvasCursor::Cross},
        {std::make_unique<CropItemFactory>(&canvas), CanvasCursor::Cross},
        {std::make_unique<PointerItemFactory>(&canvas), CanvasCursor::Arrow},
    };
    for (Case& c : cases) {
        // Cleared each time because three tools in a row use the cross; a factory that set no
        // cursor would otherwise pass on the one left by the tool before it.
        surface.cursor = CanvasCursor::None;
        host.factory = std::move(c.factory);
        // No press comes before this move, so hovering alone must set the cursor.
        MoveTo({5, 5});
        EXPECT_EQ(surface.cursor, c.cursor);
    }
}

TEST_F(CanvasItemTest, FactoriesMakeTheirOwnKindOfItem) {
    // Factory and item are temporaries that live to the end of the statement, so the kind is read
    // from a live item and nothing is committed to the canvas.
    EXPECT_EQ(ArrowItemFactory(&canvas).CreateItem(&canvas)->GetKind(), CanvasItemKind::Arrow);
    EXPECT_EQ(CropItemFactory(&canvas).CreateItem(&canvas)->GetKind(), CanvasItemKind::Crop);
    EXPECT_EQ(HighlightItemFactory(&canvas).CreateItem(&canvas)->GetKind(),
              CanvasItemKind::Highlight);
    EXPECT_EQ(PenItemFactory(&canvas).CreateItem(&canvas)->GetKind(), CanvasItemKind::Pen);
    EXPECT_EQ(PointerItemFactory(&canvas).CreateItem(&canvas)->GetKind(), CanvasItemKind::Pointer);
}

}  // namespace
}  // namespace canvas_test
