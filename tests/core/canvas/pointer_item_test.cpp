/*
 * Plays mouse gestures into a canvas whose current tool is the pointer and checks which item ends
 * up selected, where it lies, which mode the pointer is in and what the surface is asked to
 * repaint. Items are committed with their own tools first and the pointer is chosen afterwards,
 * because a commit switches the tool. A commit also leaves its item selected, so the last one
 * committed is the selection a gesture starts from. Presses are aimed at a ten pixel band inside a
 * frame's border, or at a handle of the selection.
 */
#include <gtest/gtest.h>

#include "canvas/eight_handles.h"
#include "canvas_fixture.h"

namespace canvas_test {
namespace {

class PointerTool : public CanvasTest {
protected:
    // The cast is unchecked: call this only while the pointer is the current tool, after
    // UseTool<PointerItemFactory>().
    PointerItem& Pointer() { return static_cast<PointerItem&>(*host.factory->m_current); }
};

TEST_F(PointerTool, PressOnEmptySpaceKeepsTheSelectionAndTheDragMovesNothing) {
    CanvasItem* highlight = Commit<HighlightItemFactory>({10, 10}, {60, 60});
    UseTool<PointerItemFactory>();
    // Both points lie outside the frame, so the press hits neither a handle nor a body.
    Drag({{200, 200}, {250, 260}});
    EXPECT_EQ(canvas.GetSelected(), highlight);
    EXPECT_TRUE(highlight->m_selected);
    EXPECT_EQ(highlight->GetRect(), (Rect{10, 10, 60, 60}));
    EXPECT_EQ(Pointer().m_mode, PointerItem::kModeNone);
    EXPECT_TRUE(canvas.GetItems().size() == 1);  // the pointer is never committed
}

TEST_F(PointerTool, PressOnABodySelectsItAndTheDragMovesIt) {
    CanvasItem* first = Commit<HighlightItemFactory>({10, 10}, {60, 60});
    CanvasItem* second = Commit<ArrowItemFactory>({100, 100}, {200, 100});
    UseTool<PointerItemFactory>();
    // Emptied so that the log holds nothing but the repaint caused by the press.
    surface.log.clear();
    // x 12 is inside the left band of the first frame (10 to 19), away from its handles. The arrow
    // is selected at this point, so the press has to change the selection.
    Press({12, 30});
    EXPECT_EQ(canvas.GetSelected(), first);
    EXPECT_TRUE(first->m_selected);
    EXPECT_FALSE(second->m_selected);
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    surface.log.clear();
    MoveTo({22, 35});
    // The mouse went from (12, 30) to (22, 35), so both corners shift by (10, 5) and the size
    // stays 50 by 50.
    EXPECT_EQ(first->GetRect(), (Rect{20, 15, 70, 65}));
    EXPECT_EQ(first->GetWndRect(), (Rect{20, 15, 70, 65}));
    // One paint of the frame's bands before and after the move, handles included; not the
    // inside, which shows the picture before and after.
    ASSERT_EQ(surface.log, (std::vector<std::string>{"invalidate-region 6,6,75,70", "update"}));
    // The logged bounds are the union of the old and new frames, 10,10,70,65, with a margin for
    // the handles. Bounds alone cannot show a hole, so the single rectangles are tested. (7, 35)
    // lies outside both frames and is covered only because the old left handle sticks out.
    const std::vector<Rect>& region = surface.regions.back();
    for (Point p : {Point{10, 10}, Point{59, 59}, Point{20, 15}, Point{69, 64}, Point{7, 35}}) {
        EXPECT_TRUE(Covers(region, p)) << Str(p);
    }
    // (40, 40) is in neither band: the old one ends at 19 and resumes at 50, the new one covers x
    // 20 to 29 and 60 to 69.
    EXPECT_FALSE(Covers(region, {40, 40}));
    Release({22, 35});
    EXPECT_EQ(canvas.GetItems().size(), 2u);
}

// Handles of the selection are tried before any body. If bodies came first, the larger frame,
// committed earlier, would be picked and moved by (15, 10).
TEST_F(PointerTool, PressOnAHandleOfTheSelectionResizesItOverAnotherItemsBody) {
    CanvasItem* below = Commit<HighlightItemFactory>({0, 0}, {200, 200});
    CanvasItem* selected = Commit<HighlightItemFactory>({5, 30}, {100, 130});
    ASSERT_EQ(below->HitTest(5, 30), kHitBody);  // the handle lies on the other frame
    UseTool<PointerItemFactory>();
    Drag({{5, 30}, {20, 40}});
    // Only the top left corner follows the mouse; the opposite corner stays at (100, 130).
    EXPECT_EQ(selected->GetRect(), (Rect{20, 40, 100, 130}));
    EXPECT_EQ(below->GetRect(), (Rect{0, 0, 200, 200}));
    EXPECT_EQ(canvas.GetSelected(), selected);
}

// The search ends at the first body hit even when that item may not be selected; it does not go on
// to the frame underneath.
TEST_F(PointerTool, PressWhoseFirstBodyHitIsAnOldCropSelectsNothing) {
    Commit<CropItemFactory>({0, 0}, {100, 100});  // becomes an old crop
    CanvasItem* frame = Commit<HighlightItemFactory>({0, 0}, {100, 100});
    CanvasItem* crop = Commit<CropItemFactory>({300, 200}, {390, 290});
    ASSERT_EQ(canvas.GetCrop(), crop);
    UseTool<PointerItemFactory>();
    Drag({{5, 50}, {30, 60}});  // on both the old crop's band and the frame's
    EXPECT_EQ(canvas.GetSelected(), crop);
    EXPECT_FALSE(frame->m_selected);
    EXPECT_EQ(frame->GetRect(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(Pointer().m_mode, PointerItem::kModeNone);

    // The current crop itself can be picked and moved.
    Drag({{302, 250}, {312, 250}});
    // x 302 is in the crop's left band, and the drag by (10, 0) takes its left edge from 300 to
    // 310.
    EXPECT_EQ(canvas.GetSelected(), crop);
    EXPECT_EQ(crop->GetRect(), (Rect{310, 200, 400, 290}));
}

TEST_F(PointerTool, WhereItemsOverlapTheFirstCommittedWins) {
    CanvasItem* first = Commit<HighlightItemFactory>({0, 0}, {100, 100});
    Commit<HighlightItemFactory>({0, 0}, {50, 50});
    UseTool<PointerItemFactory>();
    // A drag that stays on one point is a plain click. (3, 30) is in the left band of both frames,
    // and the second is the selected one beforehand.
    Drag({{3, 30}, {3, 30}});
    EXPECT_EQ(canvas.GetSelected(), first);
}

TEST_F(PointerTool, DeletingOrUndoingTheDraggedItemMidDragLeavesTheDragHarmless) {
    CanvasItem* frame = Commit<HighlightItemFactory>({10, 10}, {60, 60});
    UseTool<PointerItemFactory>();
    Press({10, 10});  // handle 1
    // Makes sure a resize is really under way; otherwise the moves below would prove nothing.
    ASSERT_EQ(Pointer().m_mode, PointerItem::kModeHandle);
    canvas.DeleteSelected();  // a key press while the mouse is still down
    MoveTo({30, 30});         // must not touch the deleted item
    Release({30, 30});
    EXPECT_TRUE(canvas.GetItems().empty());

    frame = Commit<HighlightItemFactory>({10, 10}, {60, 60});
    UseTool<PointerItemFactory>();
    Press({10, 10});
    canvas.Undo();
    MoveTo({30, 30});
    // The item is read after the undo, so the test relies on it outliving its removal. Its
    // unchanged corner shows that the drag was dropped: a live one would have put it at (30, 30).
    EXPECT_EQ(frame->GetRect(), (Rect{10, 10, 60, 60}));
}

TEST_F(PointerTool, DoubleClickSelectsAndOpensEditingOfANonCropItem) {
    UseTool<EditCountingItemFactory>();
    auto* text = static_cast<EditCountingItem*>(Drag({{10, 10}, {80, 40}}));
    CanvasItem* frame = Commit<HighlightItemFactory>({100, 100}, {200, 200});
    UseTool<PointerItemFactory>();
    // The selection starts on the frame, so the double click has to change it.
    ASSERT_EQ(canvas.GetSelected(), frame);
    DoubleClick({40, 20});
    EXPECT_EQ(canvas.GetSelected(), text);
    EXPECT_EQ(text->beginEdits, 1);
    EXPECT_EQ(Pointer().m_mode, PointerItem::kModeDblClicked);

    DoubleClick({102, 150});
    EXPECT_EQ(canvas.GetSelected(), frame);
    // The count belongs to the first item, so it stays at 1 when the frame is the one double
    // clicked.
    EXPECT_EQ(text->beginEdits, 1);

    DoubleClick({300, 280});  // nothing there
    EXPECT_EQ(canvas.GetSelected(), frame);
}

TEST_F(PointerTool, DoubleClickOnTheCurrentCropSelectsItButNotOnAnOldOne) {
    CanvasItem* old = Commit<CropItemFactory>({0, 0}, {100, 100});
    CanvasItem* crop = Commit<CropItemFactory>({200, 0}, {300, 100});
    CanvasItem* frame = Commit<HighlightItemFactory>({0, 150}, {100, 250});
    UseTool<PointerItemFactory>();
    DoubleClick({5, 50});
    EXPECT_EQ(canvas.GetSelected(), frame);
    EXPECT_FALSE(old->m_selected);
    DoubleClick({205, 50});
    EXPECT_EQ(canvas.GetSelected(), crop);
    // Move mode rather than kModeDblClicked: a double click picks the crop like a press and opens
    // no editing.
    EXPECT_EQ(Pointer().m_mode, PointerItem::kModeMove);
}

TEST_F(PointerTool, CursorTellsWhatAPressWouldDo) {
    Commit<CropItemFactory>({300, 0}, {400, 100});  // old crop: ignored
    CanvasItem* frame = Commit<HighlightItemFactory>({10, 10}, {110, 110});
    CanvasItem* pen = Commit<PenItemFactory>({200, 200}, {250, 200});
    Commit<CropItemFactory>({0, 250}, {100, 300});
    // The later commits took the selection, and the first three cursors below need the frame's
    // handles to be active.
    canvas.SelectItem(frame);
    UseTool<PointerItemFactory>();
    struct Case {
        Point at;
        CanvasCursor cursor;
    };
    // With the frame at 10,10,110,110 these are a corner, the middle of the bottom edge, the
    // middle of the right edge, the band and the empty inside; then the old crop's band and the
    // current crop's.
    const Case cases[] = {
        {{10, 10}, CanvasCursor::SizeNWSE}, {{60, 110}, CanvasCursor::SizeNS},
        {{110, 60}, CanvasCursor::SizeWE},  {{15, 60}, CanvasCursor::SizeAll},
        {{60, 60}, CanvasCursor::Arrow},    {{305, 50}, CanvasCursor::Arrow},
        {{5, 255}, CanvasCursor::SizeAll},
    };
    for (const Case& c : cases) {
        // Reset before each move, so a cursor left over from the previous case cannot pass for a
        // new one.
        surface.cursor = CanvasCursor::None;
        MoveTo(c.at);
        EXPECT_EQ(surface.cursor, c.cursor) << Str(c.at);
    }
    // A pen stroke's handles cannot be dragged; the plain arrow rather than no cursor at all.
    canvas.SelectItem(pen);
    // (250, 200) is the end of the stroke, where its second handle sits.
    MoveTo({250, 200});
    EXPECT_EQ(surface.cursor, CanvasCursor::Arrow);
}

}  // namespace
}  // namespace canvas_test
