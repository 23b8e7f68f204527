#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "canvas_fixture.h"

namespace canvas_test {
namespace {

using CanvasPanel = CanvasTest;

// --- Commit ---

TEST_F(CanvasPanel, PressAndReleaseWithoutMovingCommitsNothingAndTheItemIsReused) {
    UseTool<HighlightItemFactory>();
    Drag({{10, 10}});
    EXPECT_TRUE(canvas.GetItems().empty());
    CanvasItem* pending = host.factory->m_current.get();
    ASSERT_NE(pending, nullptr);
    EXPECT_FALSE(pending->m_tracking);
    EXPECT_EQ(Drag({{20, 20}, {40, 50}}), pending);
    EXPECT_EQ(pending->GetRect(), (Rect{20, 20, 40, 50}));
    EXPECT_EQ(host.factory->m_current, nullptr);
}

TEST_F(CanvasPanel, DragWhoseLastMoveReturnsToTheStartCommitsNothing) {
    UseTool<ArrowItemFactory>();
    Press({10, 10});
    MoveTo({50, 50});
    MoveTo({10, 10});
    Release({80, 80});  // the release point does not count
    EXPECT_TRUE(canvas.GetItems().empty());
}

TEST_F(CanvasPanel, CommitAppendsSelectsAndEmptiesTheRedoStack) {
    CanvasItem* a = Commit<ArrowItemFactory>({0, 0}, {10, 10});
    CanvasItem* b = Commit<HighlightItemFactory>({0, 0}, {10, 10});
    EXPECT_EQ(canvas.GetSelected(), b);
    EXPECT_FALSE(a->m_selected);
    EXPECT_TRUE(b->m_selected);
    canvas.Undo();
    ASSERT_EQ(canvas.GetRedoCount(), 1u);
    CanvasItem* c = Commit<ArrowItemFactory>({5, 5}, {10, 20});
    EXPECT_EQ(canvas.GetRedoCount(), 0u);  // b is gone for good
    canvas.Redo();
    ASSERT_EQ(canvas.GetItems().size(), 2u);
    EXPECT_EQ(canvas.GetItems()[0].get(), a);
    EXPECT_EQ(canvas.GetItems()[1].get(), c);
}

TEST_F(CanvasPanel, PointerItemsAndItemsNotHeldByTheToolAreNeverCommitted) {
    UseTool<PointerItemFactory>();
    Press({1, 1});
    canvas.AddItem(host.factory->m_current.get());
    EXPECT_TRUE(canvas.GetItems().empty());
    HighlightItem stray(&canvas);
    canvas.AddItem(&stray);
    EXPECT_TRUE(canvas.GetItems().empty());
}

TEST_F(CanvasPanel, ToolItemTakesTheEditorsColorOnPressMoveAndRelease) {
    UseTool<HighlightItemFactory>();
    host.color = 0x00000011;
    Press({0, 0});
    CanvasItem* item = host.factory->m_current.get();
    EXPECT_EQ(item->m_color, 0x00000011u);
    host.color = 0x00000022;
    MoveTo({10, 10});
    EXPECT_EQ(item->m_color, 0x00000022u);
    host.color = 0x00000033;
    Release({10, 10});
    EXPECT_EQ(item->m_color, 0x00000033u);

    // Once committed, the item keeps its color; a double click does not read the color.
    UseTool<PointerItemFactory>();
    host.color = 0x00000044;
    Press({0, 0});
    const int reads = host.colorReads;
    canvas.OnLButtonDblClk(0, {0, 0});
    EXPECT_EQ(host.colorReads, reads);
    EXPECT_EQ(item->m_color, 0x00000033u);
}

TEST_F(CanvasPanel, WithoutAToolMouseInputDoesNothing) {
    Press({10, 10});
    MoveTo({50, 50});
    Release({50, 50});
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_TRUE(surface.log.empty());
}

// --- Undo, redo, delete ---

TEST_F(CanvasPanel, UndoAndRedoOnEmptyListsDoNothing) {
    canvas.Undo();
    canvas.Redo();
    canvas.DeleteSelected();
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_TRUE(surface.log.empty());
}

TEST_F(CanvasPanel, UndoingTheSelectedItemLeavesNoSelectionAndRedoBringsItBackUnselected) {
    CanvasItem* a = Commit<ArrowItemFactory>({0, 0}, {10, 10});
    surface.log.clear();
    canvas.Undo();
    EXPECT_EQ(canvas.GetSelected(), nullptr);
    EXPECT_FALSE(a->m_selected);
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    canvas.Redo();
    ASSERT_EQ(canvas.GetItems().size(), 1u);
    EXPECT_EQ(canvas.GetItems()[0].get(), a);
    EXPECT_FALSE(a->m_selected);
    EXPECT_EQ(canvas.GetSelected(), nullptr);
}

TEST_F(CanvasPanel, UndoAndRedoMoveTheCurrentCropAlongThreeCrops) {
    CanvasItem* c1 = Commit<CropItemFactory>({0, 0}, {10, 10});
    CanvasItem* c2 = Commit<CropItemFactory>({0, 0}, {20, 20});
    Commit<ArrowItemFactory>({0, 0}, {5, 5});
    CanvasItem* c3 = Commit<CropItemFactory>({0, 0}, {30, 30});
    EXPECT_EQ(canvas.GetCrop(), c3);
    canvas.Undo();
    EXPECT_EQ(canvas.GetCrop(), c2);
    canvas.Redo();
    EXPECT_EQ(canvas.GetCrop(), c3);
    canvas.Undo();
    canvas.Undo();  // the arrow
    canvas.Undo();
    EXPECT_EQ(canvas.GetCrop(), c1);
    canvas.Undo();
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    canvas.Redo();
    EXPECT_EQ(canvas.GetCrop(), c1);
}

TEST_F(CanvasPanel, DeleteSelectsTheFirstItemAndUndoBringsTheItemBackInItsPlace) {
    GivePicture(400, 300);
    CanvasItem* oldCrop = Commit<CropItemFactory>({0, 0}, {10, 10});
    CanvasItem* crop = Commit<CropItemFactory>({0, 0}, {20, 20});
    CanvasItem* frame = Commit<HighlightItemFactory>({0, 0}, {9, 9});
    CanvasItem* undone = Commit<ArrowItemFactory>({0, 0}, {30, 9});
    canvas.Undo();  // something to redo
    canvas.SelectItem(crop);
    surface.log.clear();

    canvas.DeleteSelected();
    EXPECT_EQ(canvas.GetItems().size(), 2u);
    // An older crop does not become current; the first item is selected, handles and all.
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    EXPECT_EQ(canvas.GetSelected(), oldCrop);
    EXPECT_TRUE(oldCrop->m_selected);
    EXPECT_EQ(canvas.GetRedoCount(), 1u);  // the redo stack is left as it was
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    Rect exported;
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{0, 0, 400, 300}));
    canvas.SelectItem(nullptr);
    EXPECT_EQ(Render({0, 0, 400, 300}).size(), 2u);  // the picture and the frame, no shade

    // Undo puts the crop back between the two, current and selected as it went.
    canvas.Undo();
    ASSERT_EQ(canvas.GetItems().size(), 3u);
    EXPECT_EQ(canvas.GetItems()[1].get(), crop);
    EXPECT_EQ(canvas.GetCrop(), crop);
    EXPECT_EQ(canvas.GetSelected(), crop);
    EXPECT_TRUE(crop->m_selected);
    EXPECT_FALSE(oldCrop->m_selected);
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{0, 0, 20, 20}));

    // Redo deletes it again; the next redo brings back the arrow undone before the deletion.
    canvas.Redo();
    EXPECT_EQ(canvas.GetItems().size(), 2u);
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    EXPECT_EQ(canvas.GetSelected(), oldCrop);
    canvas.Redo();
    ASSERT_EQ(canvas.GetItems().size(), 3u);
    EXPECT_EQ(canvas.GetItems()[2].get(), undone);
    EXPECT_EQ(canvas.GetItems()[1].get(), frame);
    EXPECT_EQ(canvas.GetRedoCount(), 0u);

    // Back to the start: the arrow, the deletion and every commit undone in turn.
    for (int i = 0; i < 5; ++i) {
        canvas.Undo();
    }
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    EXPECT_EQ(canvas.GetRedoCount(), 5u);
}

TEST_F(CanvasPanel, DeletingTheOnlyItemLeavesNoSelection) {
    Commit<ArrowItemFactory>({0, 0}, {5, 5});
    canvas.DeleteSelected();
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(canvas.GetSelected(), nullptr);
}

TEST_F(CanvasPanel, NewPictureDiscardsItemsSelectionCropAndRedo) {
    Commit<CropItemFactory>({0, 0}, {10, 10});
    Commit<ArrowItemFactory>({0, 0}, {5, 5});
    canvas.Undo();
    surface.log.clear();
    GivePicture(640, 480);
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(canvas.GetRedoCount(), 0u);
    EXPECT_EQ(canvas.GetSelected(), nullptr);
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    EXPECT_EQ(canvas.GetPicture()->Width(), 640);
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase"}));
}

// --- Zoom and scroll ---

TEST_F(CanvasPanel, PressReachesTheToolInPictureCoordinatesThroughZoomAndScroll) {
    canvas.SetZoom(2.0f, 2.0f);
    canvas.SetScrollX(100);
    UseTool<ArrowItemFactory>();
    Press({300, 50});
    const CanvasItem& item = *host.factory->m_current;
    EXPECT_EQ(item.m_start, (Point{200, 25}));
    EXPECT_EQ(item.m_startWnd, (Point{300, 50}));
}

TEST_F(CanvasPanel, ZoomAndScrollUpdateSurfacePointsOfCommittedAndUndoneItems) {
    CanvasItem* kept = Commit<ArrowItemFactory>({10, 10}, {110, 20});
    CanvasItem* undone = Commit<HighlightItemFactory>({50, 60}, {70, 80});
    canvas.Undo();
    surface.log.clear();

    canvas.SetZoom(2.0f, 0.5f);
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase"}));
    EXPECT_EQ(kept->m_endWnd, (Point{220, 10}));
    EXPECT_EQ(undone->m_startWnd, (Point{100, 30}));

    canvas.SetScrollX(100);
    canvas.SetScrollY(7);
    EXPECT_EQ(canvas.GetScrollX(), 100);
    EXPECT_EQ(canvas.GetScrollY(), 7);
    EXPECT_EQ(kept->m_startWnd, (Point{-80, -2}));
    EXPECT_EQ(undone->GetWndRect(), (Rect{0, 23, 40, 33}));

    // A new zoom scrolls back to the origin.
    canvas.SetZoom(1.0f, 1.0f);
    EXPECT_EQ(canvas.GetScrollX(), 0);
    EXPECT_EQ(undone->GetWndRect(), (Rect{50, 60, 70, 80}));

    // Redone after the change, the item invalidates at its new place while it is dragged.
    canvas.SetScrollX(10);
    canvas.Redo();
    UseTool<PointerItemFactory>();
    surface.log.clear();
    Press({40, 70});  // picture (50, 70): the frame's left band
    MoveTo({41, 70});
    ASSERT_EQ(surface.log[2].rfind("invalidate-region", 0), 0u);
    // The frame (50, 60)-(70, 80) moved a pixel right with its handles, shown 10 pixels further
    // left.
    EXPECT_EQ(BoundsOf(surface.regions.back()), (Rect{36, 56, 66, 85}));
}

// --- Rendering ---

TEST_F(CanvasPanel, RenderDrawsPictureItemsToolItemCropAndHandlesInThatOrder) {
    GivePicture(400, 300);
    host.color = 0x000000FF;
    Commit<HighlightItemFactory>({10, 10}, {20, 20});
    Commit<CropItemFactory>({0, 0}, {300, 300});  // an old crop: never drawn
    Commit<ArrowItemFactory>({30, 30}, {60, 30});
    Commit<CropItemFactory>({5, 5}, {100, 100});
    UseTool<PenItemFactory>();
    Press({40, 40});
    MoveTo({50, 50});

    FakeComposer composer;
    canvas.OnPaint({0, 0, 400, 300}, composer);
    const std::vector<std::string> expected = {
        "picture 0,0,400,300 @0,0",
        "rect 10,10,20,20 FFFF0000 w3 inset",
        "arrow 30,30-60,30 FFFF0000 w1.75 head4x4",
        "line 40,40-50,50 FFFF0000 w3",
        "shade-except 5,5,100,100 DC404040",
        "fill 2,2,9,9 FF000000",
        "fill 49,2,56,9 FF000000",
        "fill 97,2,104,9 FF000000",
        "fill 97,49,104,56 FF000000",
        "fill 97,97,104,104 FF000000",
        "fill 49,97,56,104 FF000000",
        "fill 2,97,9,104 FF000000",
        "fill 2,49,9,56 FF000000",
    };
    EXPECT_EQ(composer.drawn, expected);
    EXPECT_EQ(composer.begun, (std::vector<Rect>{{0, 0, 400, 300}}));
    EXPECT_EQ(composer.presented, (std::vector<Rect>{{0, 0, 400, 300}}));
}

TEST_F(CanvasPanel, ToolItemThatEndedWithoutExtentIsNotDrawn) {
    GivePicture(400, 300);
    UseTool<CropItemFactory>();
    Drag({{50, 50}});  // a click with the crop tool
    EXPECT_EQ(Render({0, 0, 400, 300}), (std::vector<std::string>{"picture 0,0,400,300 @0,0"}));
}

TEST_F(CanvasPanel, WithoutAPictureNothingIsComposed) {
    Commit<ArrowItemFactory>({0, 0}, {5, 5});
    FakeComposer composer;
    canvas.OnPaint({0, 0, 100, 100}, composer);
    EXPECT_TRUE(composer.begun.empty());
    EXPECT_TRUE(composer.presented.empty());
}

TEST_F(CanvasPanel, PaintComposesOnlyThePictureAreaUnderTheUpdateRectangle) {
    GivePicture(3840, 2160);
    struct Case {
        float zoom;
        int scrollX, scrollY;
        Rect update;
        Rect under;  // the picture pixels the update rectangle shows, cut to the picture
    };
    const Case cases[] = {
        {1.0f, 0, 0, {100, 200, 140, 230}, {100, 200, 140, 230}},
        {1.0f, 0, 0, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {1.0f, 0, 0, {3830, 2150, 3900, 2200}, {3830, 2150, 3840, 2160}},
        {2.0f, 100, 50, {300, 50, 340, 90}, {200, 50, 220, 70}},
        {0.5f, 0, 0, {10, 10, 11, 11}, {20, 20, 22, 22}},
        {1.0f, 0, 0, {5000, 0, 5100, 10}, {0, 0, 0, 0}},
    };
    // A few picture pixels around the area may be composed with it, for rounding and for a
    // scaled copy to sample from; the rest of the picture is not.
    constexpr int kMargin = 4;
    for (const Case& c : cases) {
        canvas.SetZoom(c.zoom, c.zoom);
        canvas.SetScrollX(c.scrollX);
        canvas.SetScrollY(c.scrollY);
        const Rect area = canvas.PaintArea(c.update);
        FakeComposer composer;
        canvas.OnPaint(c.update, composer);
        if (c.under.IsEmpty()) {
            EXPECT_TRUE(area.IsEmpty()) << Str(c.update);
            EXPECT_TRUE(composer.begun.empty());
            continue;
        }
        EXPECT_LE(area.left, c.under.left) << Str(c.update);
        EXPECT_LE(area.top, c.under.top) << Str(c.update);
        EXPECT_GE(area.right, c.under.right) << Str(c.update);
        EXPECT_GE(area.bottom, c.under.bottom) << Str(c.update);
        EXPECT_GE(area.left, std::max(0, c.under.left - kMargin)) << Str(c.update);
        EXPECT_GE(area.top, std::max(0, c.under.top - kMargin)) << Str(c.update);
        EXPECT_LE(area.right, std::min(3840, c.under.right + kMargin)) << Str(c.update);
        EXPECT_LE(area.bottom, std::min(2160, c.under.bottom + kMargin)) << Str(c.update);
        ASSERT_EQ(composer.begun.size(), 1u);
        EXPECT_EQ(composer.begun[0], area);
        EXPECT_EQ(composer.drawn[0], "picture " + Str(area) + " @" + Str(area.TopLeft()));
        EXPECT_EQ(composer.views[0].ZoomX(), c.zoom);
        EXPECT_EQ(composer.views[0].ScrollX(), c.scrollX);
    }
}

TEST_F(CanvasPanel, TallAreaIsComposedInStripsThatShowEachRowOnce) {
    GivePicture(400, 1000);
    host.color = 0x000000FF;
    Commit<ArrowItemFactory>({30, 30}, {60, 900});
    canvas.SelectItem(nullptr);
    struct Case {
        float zoom;
        int maxRows;  // the most rows the composer takes at once
    };
    const Case cases[] = {
        {1.0f, INT_MAX},
        {1.0f, 1000},
        {1.0f, 300},
        {0.5f, 300},
        {0.25f, 300},
        // Fewer rows than a scaled strip would like around its own.
        {0.5f, 7},
    };
    for (const Case& c : cases) {
        canvas.SetZoom(c.zoom, c.zoom);
        FakeComposer composer;
        composer.maxRows = c.maxRows;
        const Rect update{0, 0, 400, static_cast<int>(1000 * c.zoom)};
        const Rect area = canvas.PaintArea(update);
        ASSERT_EQ(area, (Rect{0, 0, 400, 1000}));
        canvas.OnPaint(update, composer);
        ASSERT_FALSE(composer.shownParts.empty()) << c.zoom << " " << c.maxRows;
        ASSERT_EQ(composer.shownParts.size(), composer.presented.size());
        ASSERT_EQ(composer.begun, composer.presented);
        // What fits is composed at once.
        if (c.maxRows >= area.Height()) {
            EXPECT_EQ(composer.shownParts.size(), 1u) << c.zoom << " " << c.maxRows;
        }
        // The shown parts tile the area from top to bottom, each row once; each strip composes
        // its part (and maybe rows around it), within the area and the composer's rows.
        int next = area.top;
        for (size_t i = 0; i < composer.shownParts.size(); ++i) {
            const Rect& shown = composer.shownParts[i];
            const Rect& composed = composer.presented[i];
            EXPECT_EQ(shown.top, next) << i;
            EXPECT_GT(shown.bottom, shown.top) << i;
            EXPECT_EQ(shown.left, area.left);
            EXPECT_EQ(shown.right, area.right);
            EXPECT_EQ(composed.left, area.left);
            EXPECT_EQ(composed.right, area.right);
            EXPECT_LE(composed.top, shown.top) << i;
            EXPECT_GE(composed.bottom, shown.bottom) << i;
            EXPECT_GE(composed.top, area.top) << i;
            EXPECT_LE(composed.bottom, area.bottom) << i;
            EXPECT_LE(composed.Height(), c.maxRows) << i;
            next = shown.bottom;
        }
        EXPECT_EQ(next, area.bottom);
        // Every strip holds the picture under it and the items that may reach into it: the
        // arrow, which runs from row 30 to row 900, is left out of the strips its outline misses.
        ItemOutline outline;
        canvas.GetItems()[0]->GetOutline(outline);
        const Rect arrowReach = BoundsOf(outline.bands);
        ASSERT_GT(arrowReach.top, 10);
        std::vector<std::string> expected;
        for (const Rect& composed : composer.presented) {
            expected.push_back("picture " + Str(composed) + " @" + Str(composed.TopLeft()));
            if (!IntersectRect(composed, arrowReach).IsEmpty()) {
                expected.push_back("arrow 30,30-60,900 FFFF0000 w1.75 head4x4");
            }
        }
        EXPECT_EQ(composer.drawn, expected) << c.zoom << " " << c.maxRows;
    }
}

// --- Composition for export ---

TEST_F(CanvasPanel, ExportCoversTheCurrentCropOrTheWholePicture) {
    Rect exported;
    EXPECT_FALSE(canvas.GetExportRect(exported));  // no picture: nothing to export
    GivePicture(400, 300);
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{0, 0, 400, 300}));

    Commit<CropItemFactory>({100, 50}, {300, 250});
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{100, 50, 300, 250}));

    Commit<CropItemFactory>({300, 250}, {100, 50});  // drawn the other way
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{100, 50, 300, 250}));

    Commit<CropItemFactory>({350, 250}, {450, 350});  // beyond the picture keeps its size
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{350, 250, 450, 350}));

    canvas.DeleteSelected();  // the current crop; older crops remain
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, (Rect{0, 0, 400, 300}));
}

TEST_F(CanvasPanel, ExportSceneHoldsPictureAndCommittedItemsOnly) {
    GivePicture(400, 300);
    host.color = 0x0000FF00;
    Commit<ArrowItemFactory>({10, 10}, {50, 10});
    Commit<CropItemFactory>({350, 250}, {450, 350});
    Commit<HighlightItemFactory>({20, 20}, {40, 40});
    UseTool<PenItemFactory>();
    Press({1, 1});
    MoveTo({2, 2});  // a stroke still being drawn

    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    canvas.DrawExportScene(painter, [](const Rect&, uint32_t) { return true; });
    EXPECT_EQ(drawn, (std::vector<std::string>{"picture 350,250,400,300 @350,250",
                                               "arrow 10,10-50,10 FF00FF00 w1.75 head4x4",
                                               "rect 20,20,40,40 FF00FF00 w3 inset"}));
}

// --- Editing and the context menu ---

TEST_F(CanvasPanel, PressDoubleClickAndRightReleaseEndEditingOfEveryItem) {
    UseTool<EditCountingItemFactory>();
    auto* a = static_cast<EditCountingItem*>(Drag({{0, 0}, {10, 10}}));
    auto* b = static_cast<EditCountingItem*>(Drag({{20, 20}, {30, 30}}));
    EXPECT_EQ(a->endEdits, 1);  // by the press that began b
    EXPECT_EQ(b->endEdits, 0);
    host.factory.reset();  // even without a tool
    Press({100, 100});
    canvas.OnLButtonDblClk(0, {100, 100});
    canvas.OnRButtonUp(0, {100, 100});
    EXPECT_EQ(a->endEdits, 4);
    EXPECT_EQ(b->endEdits, 3);
}

TEST_F(CanvasPanel, RightClickSelectsTheBodyUnderTheMouseAndOpensTheMenu) {
    CanvasItem* frame = Commit<HighlightItemFactory>({10, 10}, {110, 110});
    CanvasItem* arrow = Commit<ArrowItemFactory>({200, 200}, {300, 200});
    canvas.SetZoom(2.0f, 2.0f);
    surface.log.clear();
    canvas.OnRButtonUp(0, {24, 100});  // picture (12, 50): the frame's band
    EXPECT_EQ(canvas.GetSelected(), frame);
    EXPECT_FALSE(arrow->m_selected);
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    EXPECT_EQ(surface.menus, (std::vector<Point>{{24, 100}}));

    // Empty space keeps the selection and still opens the menu.
    surface.log.clear();
    canvas.OnRButtonUp(0, {1000, 1000});
    EXPECT_EQ(canvas.GetSelected(), frame);
    EXPECT_TRUE(surface.log.empty());
    EXPECT_EQ(surface.menus.size(), 2u);

    // A handle of the selection is not a body: the walk goes on to the line below it.
    CanvasItem* line = Commit<ArrowItemFactory>({0, 120}, {400, 120});  // picture y 60
    canvas.SelectItem(frame);
    canvas.OnRButtonUp(0, {20, 120});  // picture (10, 60): the frame's handle 8
    EXPECT_EQ(canvas.GetSelected(), line);
}

TEST_F(CanvasPanel, ListensToTheSurfaceUntilDestroyed) {
    FakeSurface listened;
    {
        Canvas connected(&surface, &host);
        connected.Connect(&listened);
        ASSERT_EQ(listened.listener, &connected);
        connected.SetImage(std::make_unique<FakePicture>(50, 50));
        FakeComposer composer;
        listened.listener->OnPaint(Rect{0, 0, 10, 10}, composer);
        EXPECT_EQ(composer.presented.size(), 1u);
    }
    // The surface no longer holds the canvas that went.
    EXPECT_EQ(listened.listener, nullptr);
}

}  // namespace
}  // namespace canvas_test
