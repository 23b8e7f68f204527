/*
 * Drives TextItem through the real canvas, with a fake standing in for the item's windows. The
 * release that ends a drag posts a request; delivering it calls OnTextEdit, in which the item
 * opens the panel over itself. Hiding the panel calls OnTextCommitted, in which the item takes
 * over the panel's text and fits its height. The fakes write what they are asked into one shared
 * log and list themselves while they live, so the tests can check the order of calls and the
 * lifetime. Nothing posted arrives by itself: a test has to deliver it before it looks for an open
 * panel.
 */
#include "canvas/text_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "canvas_fixture.h"

namespace canvas_test {
namespace {

// The windows of one text item: it behaves as the hidden window and the panel do, and writes
// down what it is asked to do. Posted requests wait until the test delivers them.
class FakeTextEditor final : public ITextEditor {
public:
    FakeTextEditor(ITextEditorClient& owner, std::vector<FakeTextEditor*>& alive,
                   std::vector<std::string>& log)
        : client(owner), m_alive(alive), m_log(log) {
        m_alive.push_back(this);
    }
    // The list has to outlive every editor, which the fixture's destructor sees to by letting the
    // items go first.
    ~FakeTextEditor() override { m_alive.erase(std::find(m_alive.begin(), m_alive.end(), this)); }

    // Only counts the request. OnTextEdit is not called until DeliverPosted, so the caller can
    // finish its commit first.
    void PostEditRequest() override {
        m_log.push_back("post");
        ++posted;
    }
    // Calls back before it returns, so an "open" lands in the log right after the "send".
    void SendEditRequest() override {
        m_log.push_back("send");
        client.OnTextEdit();
    }
    void OpenPanel(const Rect& area, uint32_t colorRef) override {
        m_log.push_back("open " + Str(area) + " " + Hex(colorRef));
        panelRect = area;
        // A press without a drag opens the panel on an inverted rectangle: 69 - 71 gives -2, which
        // becomes a client height of 0.
        clientHeight = std::max(0, area.Height());
        visible = true;
    }
    void ClosePanel() override {
        // The text is copied before Hide, because Hide calls the item back and the item then reads
        // GetPanelText.
        text = edit;
        Hide();
    }
    bool IsPanelVisible() const override { return visible; }
    std::wstring GetPanelText() const override { return text; }
    int GetPanelClientHeight() const override { return clientHeight; }
    const TextFont* GetFont() const override { return nullptr; }

    // The message loop reaches the posted requests.
    void DeliverPosted() {
        // The count drops only after the call, so a request posted from inside OnTextEdit would be
        // delivered by the same loop.
        for (; posted > 0; --posted) {
            client.OnTextEdit();
        }
    }
    // The panel hides itself when its edit loses the focus.
    void LoseFocus() {
        text = edit;
        Hide();
    }
    // The edit grew while the user typed.
    void GrowTo(int height) {
        // Set before the call, since the item asks for the new client height while it handles it.
        // The recorded panelRect stays as it was at the last opening.
        clientHeight = height;
        client.OnPanelResized();
    }

    ITextEditorClient& client;
    int posted = 0;
    bool visible = false;
    Rect panelRect;
    int clientHeight = 0;
    std::wstring edit;  // what the edit control holds
    std::wstring text;  // the panel's text field: the edit's text at the last commit

private:
    void Hide() {
        if (!visible) {
            return;  // hiding a hidden window says nothing
        }
        // Cleared before the callback, so the item finds the panel gone while it commits and
        // repaints, and a nested close returns at the check above.
        visible = false;
        client.OnTextCommitted();
    }

    std::vector<FakeTextEditor*>& m_alive;
    std::vector<std::string>& m_log;
};

class TextItems : public CanvasTest {
protected:
    TextItems() {
        // Set before the tool is chosen, so no item of that tool can be made without its editor.
        surface.makeTextEditor = [this](ITextEditorClient& client) {
            return std::make_unique<FakeTextEditor>(client, editors, editorLog);
        };
        UseTool<TextItemFactory>();
    }
    // The items' windows report to the lists below, which go before the panel does.
    ~TextItems() override {
        // The tool may still hold an uncommitted item, while the canvas holds the committed and
        // the deleted ones; both have to be emptied.
        host.factory.reset();
        canvas.SetImage(nullptr);
    }

    // The casts are unchecked: the item must be a TextItem whose editor came from this fixture's
    // makeTextEditor.
    static FakeTextEditor& EditorOf(CanvasItem* item) {
        return *static_cast<FakeTextEditor*>(static_cast<TextItem*>(item)->GetEditor());
    }

    // Draws a text box and types the text into the panel that opens on it; leaves it open.
    TextItem* DrawAndOpen(Point from, Point to, const std::wstring& typed = L"") {
        CanvasItem* item = Drag({from, to});
        EXPECT_NE(item, nullptr);
        EditorOf(item).DeliverPosted();
        // This fills the edit only. The item's m_text stays as it was until the panel closes and
        // commits.
        EditorOf(item).edit = typed;
        return static_cast<TextItem*>(item);
    }

    // Drawing also changes the item: with its panel closed and text to show, it brings m_text up
    // to the panel's current text.
    std::vector<std::string> DrawnBy(CanvasItem& item) {
        std::vector<std::string> drawn;
        RecordingPainter painter(drawn);
        item.Draw(painter);
        return drawn;
    }

    std::vector<FakeTextEditor*> editors;
    std::vector<std::string> editorLog;
};

// --- Opening the panel ---

TEST_F(TextItems, CreatingDragPostsTheOpenRequestSoThePanelOpensAfterTheCommit) {
    host.color = 0x00008000;
    UseTool<TextItemFactory>();
    Press({100, 50});
    MoveTo({300, 90});
    EXPECT_TRUE(editorLog.empty());
    surface.log.clear();
    Release({300, 90});
    // Committed and repainted while the request waits in the queue.
    ASSERT_EQ(canvas.GetItems().size(), 1u);
    CanvasItem* item = canvas.GetItems().back().get();
    EXPECT_EQ(editorLog, (std::vector<std::string>{"post"}));
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
    EXPECT_FALSE(EditorOf(item).visible);

    EditorOf(item).DeliverPosted();
    // The panel lies one pixel inside the item on each side: 100,50,300,90 becomes 101,51,299,89.
    EXPECT_EQ(editorLog.back(), "open 101,51,299,89 00008000");
    EXPECT_TRUE(EditorOf(item).visible);
}

TEST_F(TextItems, PressWithoutADragOpensAnEmptyPanelAtThePressPointAndCommitsNothing) {
    Press({120, 70});
    Release({120, 70});
    EXPECT_TRUE(canvas.GetItems().empty());
    // The uncommitted item stays with the tool, so the posted request still has a client to reach.
    ASSERT_NE(host.factory->m_current, nullptr);
    FakeTextEditor& editor = EditorOf(host.factory->m_current.get());
    EXPECT_EQ(editorLog, (std::vector<std::string>{"post"}));
    editor.DeliverPosted();
    EXPECT_TRUE(editor.visible);
    EXPECT_EQ(editor.panelRect, (Rect{121, 71, 119, 69}));  // the point shrunk: no size at all
}

TEST_F(TextItems, OnlyAReleaseThatEndsADragAsksForThePanel) {
    Release({10, 10});  // no press before it
    EXPECT_TRUE(editorLog.empty());
}

TEST_F(TextItems, BeginEditSendsTheRequestAndThePanelIsOpenWhenItReturns) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    editorLog.clear();
    item->BeginEdit();
    // The open is already in the log when BeginEdit returns, with no delivery by the test; the
    // drag's request has to wait in the queue instead.
    EXPECT_EQ(editorLog, (std::vector<std::string>{"send", "open 101,51,299,89 00FF0000"}));
    EXPECT_TRUE(EditorOf(item).visible);
    EXPECT_EQ(EditorOf(item).posted, 0);
}

TEST_F(TextItems, PointerDoubleClickOnATextItemOpensItsPanelAtOnce) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    UseTool<PointerItemFactory>();
    editorLog.clear();
    DoubleClick({200, 70});
    EXPECT_EQ(editorLog, (std::vector<std::string>{"send", "open 101,51,299,89 00FF0000"}));
    EXPECT_TRUE(EditorOf(item).visible);
    EXPECT_EQ(canvas.GetSelected(), item);
}

TEST_F(TextItems, TheOpenPanelCoversTheItemAsZoomedOnTheSurface) {
    canvas.SetZoom(2.0f, 2.0f);
    // Surface (100, 60)-(300, 120) is picture (50, 30)-(150, 60).
    TextItem* item = DrawAndOpen({100, 60}, {300, 120});
    EXPECT_EQ(item->GetRect(), (Rect{50, 30, 150, 60}));
    // The inset is taken in surface pixels, after the zoom: 50 * 2 + 1 is 101, where insetting the
    // picture rectangle first would give 51 * 2 = 102.
    EXPECT_EQ(EditorOf(item).panelRect, (Rect{101, 61, 299, 119}));
}

// --- Closing the panel ---

TEST_F(TextItems, APressOnTheSurfaceCommitsTheTypedTextOfEveryOpenPanel) {
    TextItem* first = DrawAndOpen({10, 10}, {200, 60}, L"first");
    EXPECT_TRUE(first->m_text.empty());
    TextItem* second = DrawAndOpen({10, 100}, {200, 160}, L"second");
    // Drawing the second box began with a press, which closed the first panel.
    EXPECT_FALSE(EditorOf(first).visible);
    EXPECT_EQ(first->m_text, L"first");
    EXPECT_TRUE(EditorOf(second).visible);

    // The tool in use now makes another kind of item, yet the text item's panel still has to
    // close.
    UseTool<HighlightItemFactory>();
    Press({300, 200});
    EXPECT_FALSE(EditorOf(second).visible);
    EXPECT_EQ(second->m_text, L"second");
}

TEST_F(TextItems, FocusLossCommitsAndRepaintsTheItemOnceThePanelIsGone) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"typed");
    surface.log.clear();
    EditorOf(item).LoseFocus();
    EXPECT_EQ(item->m_text, L"typed");
    // The repainted area reaches 6 pixels past the item on each side: 100 - 6 = 94 and 300 + 6 =
    // 306. Fitting the height adds no repaint, as the panel's 38 pixels plus 2 of inset are the
    // item's 40.
    EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate 94,44,306,96 erase"}));
}

// --- Fitting the height to the panel ---

TEST_F(TextItems, HeightFollowsThePanelThroughTheInverseView) {
    // The new bottom is the surface top plus the client height plus 2 for the inset: 50 + 80 + 2 =
    // 132, and 60 + 100 + 2 = 162 in the zoomed case. The inverse view takes that last one to (162
    // + 40) / 2 = 101 in the picture.
    struct Case {
        const char* name;
        float zoom;
        Point scroll;
        Point from;  // the drag, surface points
        Point to;
        int clientHeight;  // the panel's new client height
        Point endWnd;
        Point end;
    } cases[] = {
        {"actual size", 1.0f, {0, 0}, {100, 50}, {300, 90}, 80, {300, 132}, {300, 132}},
        // Surface (100, 60)-(300, 120) is picture (100, 50)-(200, 80).
        {"zoom 2, scrolled", 2.0f, {100, 40}, {100, 60}, {300, 120}, 100, {300, 162}, {200, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.SetZoom(c.zoom, c.zoom);
        canvas.SetScrollX(c.scroll.x);
        canvas.SetScrollY(c.scroll.y);
        TextItem* item = DrawAndOpen(c.from, c.to);
        const Point start = item->m_start;
        surface.log.clear();
        EditorOf(item).GrowTo(c.clientHeight);
        EXPECT_EQ(item->m_endWnd, c.endWnd);
        EXPECT_EQ(item->m_end, c.end);
        EXPECT_EQ(item->m_start, start);
        EXPECT_EQ(item->m_startWnd, c.from);
        EXPECT_EQ(surface.log, (std::vector<std::string>{"invalidate-all erase", "update"}));
        // Closed before the next case changes zoom and scroll, so the commit fits this item under
        // the view it was drawn in.
        EditorOf(item).LoseFocus();
    }
}

TEST_F(TextItems, APanelOfTheItemsOwnHeightChangesNothing) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90});
    surface.log.clear();
    EditorOf(item).GrowTo(38);  // 40 with the panel's one-pixel inset on both sides
    EXPECT_EQ(item->GetRect(), (Rect{100, 50, 300, 90}));
    EXPECT_TRUE(surface.log.empty());
}

TEST_F(TextItems, AnItemDrawnUpwardsGrowsDownFromItsTopEdgeAsThePanelDoes) {
    // The drag ends at the top left, so m_end holds the top edge here. Growing by m_end alone
    // would move the top; the bottom has to become 50 + 60 + 2 = 112.
    TextItem* item = DrawAndOpen({300, 90}, {100, 50});
    EXPECT_EQ(EditorOf(item).panelRect, (Rect{101, 51, 299, 89}));
    EditorOf(item).GrowTo(60);
    EXPECT_EQ(item->GetRect(), (Rect{100, 50, 300, 112}));
    EXPECT_EQ(item->GetWndRect(), (Rect{100, 50, 300, 112}));
}

TEST_F(TextItems, CommitFitsTheHeightTooSoAPanelThatGrewWhileHiddenIsFollowed) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"x");
    EditorOf(item).clientHeight = 70;  // resized without telling the item
    EditorOf(item).LoseFocus();
    // The commit reads the client height again: 50 + 70 + 2 = 122.
    EXPECT_EQ(item->GetRect(), (Rect{100, 50, 300, 122}));
}

// --- Drawing ---

TEST_F(TextItems, DrawsTheVeilWhileDraggedAndNothingUntilItHasText) {
    Press({100, 50});
    MoveTo({300, 90});
    // The reference outlives the release, because the commit passes this same object on to the
    // canvas.
    CanvasItem& tracking = *host.factory->m_current;
    EXPECT_EQ(DrawnBy(tracking), (std::vector<std::string>{
                                     "fill 100,50,300,90 80FFFFFF",
                                     "rect 100,50,300,90 FFB0C4DE w1.5 inset",
                                 }));
    Release({300, 90});
    EXPECT_TRUE(DrawnBy(tracking).empty());  // committed, no text yet
    EditorOf(&tracking).DeliverPosted();
    EXPECT_TRUE(DrawnBy(tracking).empty());
}

TEST_F(TextItems, DrawsFrameThenBoxThenTheTextInItsColorOnePixelInside) {
    host.color = 0x00123456;
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EXPECT_TRUE(DrawnBy(*item).empty());  // the open panel shows the text
    EditorOf(item).LoseFocus();
    // The frame comes first, the nearly opaque box over it and the text on top, so another order
    // would hide something. The text uses the same inset rectangle as the panel; the 5 is its
    // length in characters.
    EXPECT_EQ(DrawnBy(*item), (std::vector<std::string>{
                                  "rect 100,50,300,90 FF000000 w2 inset round",
                                  "fill 100,50,300,90 F0FFFFFF",
                                  "text 5 101,51,299,89 00123456",
                              }));
}

TEST_F(TextItems, ErasedTextDrawsNothingButTheItemStillTakesPartInSelection) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    item->BeginEdit();
    EditorOf(item).edit.clear();
    EditorOf(item).LoseFocus();
    EXPECT_TRUE(item->m_text.empty());
    EXPECT_TRUE(DrawnBy(*item).empty());
    EXPECT_EQ(item->HitTest(200, 70), kHitBody);
    // The corner handle sits at 300,90; a point 4 pixels to its left already counts as body.
    EXPECT_EQ(item->HitTest(296, 89), kHitBody);  // the whole rectangle is the body
    EXPECT_EQ(item->HitTest(300, 70), 4);         // selected: the right edge's handle
    canvas.DeleteSelected();
    EXPECT_TRUE(canvas.GetItems().empty());
}

TEST_F(TextItems, PanelTextEmptiedBehindTheItemsBackDrawsTheEmptyMark) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    EditorOf(item).text.clear();
    // m_text still holds "hello", so the item does draw, and only then takes over the panel's
    // empty text and shows the mark. With m_text empty afterwards, a second draw would give
    // nothing.
    const auto drawn = DrawnBy(*item);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2], "text 9 101,51,299,89 00FF0000");  // "<<Empty>>"
    EXPECT_TRUE(item->m_text.empty());
}

TEST_F(TextItems, TheDrawnTextIsThePanelsLatestText) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    EditorOf(item).text = L"hello again";
    EXPECT_EQ(DrawnBy(*item).back(), "text 11 101,51,299,89 00FF0000");
    EXPECT_EQ(item->m_text, L"hello again");
}

TEST_F(TextItems, ExportLeavesOutTheTextOfAnItemBeingEdited) {
    // The picture comes before the item, because setting a new one drops the items the canvas
    // holds.
    GivePicture();
    UseTool<TextItemFactory>();
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    EditorOf(item).LoseFocus();
    // The item has its text by now, so it is the open panel that keeps it out of the export, frame
    // and box included.
    item->BeginEdit();
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    canvas.DrawExportScene(painter, [](const Rect&, uint32_t) { return true; });
    EXPECT_EQ(drawn, (std::vector<std::string>{"picture 0,0,400,300 @0,0"}));
}

// --- Moving and resizing ---

TEST_F(TextItems, MoveAndResizeAreRefusedWhileThePanelIsOpen) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90}, L"hello");
    item->Move(10, 10, 10, 10);
    item->MoveHandle(400, 200, 400, 200, 5);
    // A refused call must leave both the picture and the surface rectangle alone; the panel stays
    // where it opened, and the item would slip from under it.
    EXPECT_EQ(item->GetRect(), (Rect{100, 50, 300, 90}));
    EXPECT_EQ(item->GetWndRect(), (Rect{100, 50, 300, 90}));

    EditorOf(item).LoseFocus();
    item->Move(10, 10, 10, 10);
    EXPECT_EQ(item->GetRect(), (Rect{110, 60, 310, 100}));
    // Handle 5 is the bottom right corner, so the top left stays at 110,60.
    item->MoveHandle(400, 200, 400, 200, 5);
    EXPECT_EQ(item->GetRect(), (Rect{110, 60, 400, 200}));
    EXPECT_EQ(item->GetWndRect(), (Rect{110, 60, 400, 200}));
}

TEST_F(TextItems, HandlesAreTheEightOfARectangleWithTheirResizeCursors) {
    TextItem item(&canvas);
    item.m_start = {10, 20};
    item.m_end = {110, 60};
    Point pt;
    // Handle 6 is the middle of the bottom edge: x is (10 + 110) / 2 = 60 and y is the bottom, 60.
    item.GetHandlePoint(6, pt);
    EXPECT_EQ(pt, (Point{60, 60}));
    EXPECT_EQ(item.GetHandleCount(), 8);
    EXPECT_EQ(item.GetHandleCursor(3), CanvasCursor::SizeNESW);
    EXPECT_EQ(item.GetHandleCursor(9), CanvasCursor::None);
}

TEST_F(TextItems, ToolShowsTheCross) {
    canvas.OnMouseMove(0, {5, 5});
    EXPECT_EQ(surface.cursor, CanvasCursor::Cross);
}

// --- Lifetime ---

TEST_F(TextItems, TheItemsWindowsGoWithItAndWithTheToolThatHeldIt) {
    TextItem* item = DrawAndOpen({100, 50}, {300, 90});
    Press({5, 5});  // a new, uncommitted item of the tool
    ASSERT_EQ(editors.size(), 2u);
    // Dropping the tool destroys the item it still held, and that item's editor with it; the
    // committed item belongs to the canvas and keeps its own.
    UseTool<PointerItemFactory>();
    EXPECT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors.front(), &EditorOf(item));
    // A deleted item waits in the history for an undo; a new capture lets it go.
    canvas.DeleteSelected();
    EXPECT_EQ(editors.size(), 1u);
    GivePicture();
    EXPECT_TRUE(editors.empty());
}

TEST_F(TextItems, WithoutWindowsTheItemStillDrawsItsText) {
    // The item now gets no editor, so BeginEdit and EndEdit have nothing to open or close, and
    // Move is not refused.
    surface.makeTextEditor = nullptr;
    TextItem item(&canvas);
    item.m_start = {0, 0};
    item.m_end = {50, 20};
    item.m_text = L"abc";
    item.BeginEdit();
    item.EndEdit();
    item.Move(1, 1, 1, 1);
    // Moved by 1 the item is 1,1,51,21, and the inset makes that 2,2,50,20. The color is the
    // item's own default, as no tool gave it one.
    EXPECT_EQ(DrawnBy(item).back(), "text 3 2,2,50,20 000000FF");
}

}  // namespace
}  // namespace canvas_test
