#include "editor/editor_layout.h"

#include <gtest/gtest.h>

#include "core/ui/geometry_print.h"

namespace {

constexpr IntSize kToolButton{62, 62};
constexpr IntSize kHistoryButton{62, 31};
constexpr IntSize kZoomButton{84, 29};

// The tool buttons in the column's order, as the tool table gives them.
enum ToolSlot : size_t { kPointer, kHighlight, kText, kArrow, kCrop, kPen, kRedact, kStep };
constexpr size_t kToolCount = 8;

Rect At0(IntSize size) {
    return Rect::FromPosSize(0, 0, size);
}

// The editor of the worked example on a 1280 x 1024 screen, every column control still at the
// origin where the dialog template left it.
EditorLayoutInput WorkedExample() {
    EditorLayoutInput in;
    in.client = {1274, 962};
    in.screen = {1280, 1024};
    in.logo = {176, 32};
    in.column.toolFrame = At0({178, 382});
    in.column.tools.assign(kToolCount, At0(kToolButton));
    in.column.undo = At0(kHistoryButton);
    in.column.redo = At0(kHistoryButton);
    in.column.actualSize = At0(kZoomButton);
    in.column.fitToWindow = At0(kZoomButton);
    in.column.colorFrame = At0({10, 10});
    in.column.submitFrame = At0({10, 10});
    in.colorPanel = {178, 89};
    in.submitPanel = {178, 189};
    in.vScrollWidth = 17;
    in.hScrollHeight = 17;
    return in;
}

Rect At(int x, int y, IntSize size) {
    return Rect::FromPosSize(x, y, size);
}

TEST(EditorLayout, WorkedExampleToThePixel) {
    const EditorLayout layout = ComputeEditorLayout(WorkedExample());

    EXPECT_EQ(layout.rightColumn, At(1074, 0, {200, 962}));
    EXPECT_EQ(layout.logo, At(1086, 30, {176, 32}));
    EXPECT_EQ(layout.bottomStrip, At(0, 927, {1074, 35}));
    EXPECT_EQ(layout.statusPanel, At(0, 0, {1074, 35}));
    EXPECT_EQ(layout.hScroll, At(0, 910, {1074, 17}));
    EXPECT_EQ(layout.vScroll, At(1057, 0, {17, 910}));
    EXPECT_EQ(layout.pictureArea, At(0, 0, {1057, 910}));
    EXPECT_EQ(layout.zoom, (ZoomFactors{1.0f, 1.0f}));
    EXPECT_EQ(layout.vScrollBar, (ScrollBarSetup{1024, 910, 0}));
    EXPECT_EQ(layout.hScrollBar, (ScrollBarSetup{1280, 1057, 0}));
    EXPECT_EQ(layout.gap, 51);
    EXPECT_EQ(layout.smallGap, 5);

    EditorColumnMoves expected;
    expected.tools.resize(kToolCount);
    expected.toolFrame = At(1085, 113, {178, 382});
    expected.tools[kPointer] = At(1103, 153, kToolButton);
    expected.tools[kHighlight] = At(1183, 153, kToolButton);
    expected.tools[kText] = At(1103, 225, kToolButton);
    expected.tools[kArrow] = At(1183, 225, kToolButton);
    expected.tools[kCrop] = At(1103, 297, kToolButton);
    expected.tools[kPen] = At(1183, 297, kToolButton);
    expected.tools[kRedact] = At(1103, 369, kToolButton);
    expected.tools[kStep] = At(1183, 369, kToolButton);
    expected.undo = At(1103, 445, kHistoryButton);
    expected.redo = At(1183, 445, kHistoryButton);
    expected.colorFrame = At(1085, 546, {178, 89});  // takes the color panel's size
    expected.actualSize = At(1088, 640, kZoomButton);
    expected.fitToWindow = At(1085 + 178 - 4 - 84, 640, kZoomButton);
    expected.submitFrame = At(1085, 720, {178, 189});
    const EditorColumnMoves& got = layout.column;
    EXPECT_EQ(got.toolFrame, expected.toolFrame);
    EXPECT_EQ(got.tools[kPointer], expected.tools[kPointer]);
    EXPECT_EQ(got.tools[kHighlight], expected.tools[kHighlight]);
    EXPECT_EQ(got.tools[kText], expected.tools[kText]);
    EXPECT_EQ(got.tools[kArrow], expected.tools[kArrow]);
    EXPECT_EQ(got.tools[kCrop], expected.tools[kCrop]);
    EXPECT_EQ(got.tools[kPen], expected.tools[kPen]);
    EXPECT_EQ(got.tools[kRedact], expected.tools[kRedact]);
    EXPECT_EQ(got.tools[kStep], expected.tools[kStep]);
    EXPECT_EQ(got.undo, expected.undo);
    EXPECT_EQ(got.redo, expected.redo);
    EXPECT_EQ(got.colorFrame, expected.colorFrame);
    EXPECT_EQ(got.actualSize, expected.actualSize);
    EXPECT_EQ(got.fitToWindow, expected.fitToWindow);
    EXPECT_EQ(got.submitFrame, expected.submitFrame);
}

TEST(EditorLayout, GapFromTheRoomLeft) {
    // The worked example's controls take 684 pixels of height; the rest is shared by 4 gaps.
    struct Case {
        int clientHeight;
        int gap;
    } cases[] = {
        {962, 69},     // the worked example
        {684 + 4, 1},  //
        {684 + 3, 0},  // less than one pixel per gap
        {684, 0},      // no room: zero stays zero
        {684 - 3, 0},  // -3 / 4 truncates to zero, which is not negative
        {684 - 4, 1},  // negative: one pixel
        {100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        EXPECT_EQ(ColumnGap(c.clientHeight, 32, 310, 29, 189, 89), c.gap);
    }
}

TEST(EditorLayout, NegativeGapUsesOnePixelAndTheSmallGapFollows) {
    EditorLayoutInput in = WorkedExample();
    in.client.cy = 600;
    const EditorLayout layout = ComputeEditorLayout(in);
    EXPECT_EQ(layout.gap, 1);
    EXPECT_EQ(layout.smallGap, 1);
    EXPECT_EQ(layout.column.toolFrame, At(1085, 63, {178, 382}));
    EXPECT_EQ(layout.column.colorFrame, At(1085, 446, {178, 89}));
    EXPECT_EQ(layout.column.actualSize, At(1088, 536, kZoomButton));
    EXPECT_EQ(layout.column.submitFrame, At(1085, 566, {178, 189}));
}

TEST(EditorLayout, ColumnControlsOffTheScreenStayWhereTheyAre) {
    // An 800 x 600 screen: everything fits down to the submit frame, which would end at 755.
    EditorLayoutInput in = WorkedExample();
    in.screen = {800, 600};
    in.client = {794, 560};
    const EditorLayout layout = ComputeEditorLayout(in);
    EXPECT_EQ(layout.column.colorFrame, At(605, 446, {178, 89}));
    EXPECT_EQ(layout.column.actualSize, At(608, 536, kZoomButton));
    EXPECT_EQ(layout.column.submitFrame, std::nullopt);

    // The rest of the window is laid out whatever the screen.
    EXPECT_EQ(layout.pictureArea, At(0, 0, {577, 508}));
}

TEST(EditorLayout, ScreenBoundsAreInclusive) {
    const IntSize screen{100, 50};
    EXPECT_TRUE(LiesOnScreen({0, 0, 100, 50}, screen));
    EXPECT_FALSE(LiesOnScreen({-1, 0, 10, 10}, screen));
    EXPECT_FALSE(LiesOnScreen({0, -1, 10, 10}, screen));
    EXPECT_FALSE(LiesOnScreen({90, 0, 101, 10}, screen));
    EXPECT_FALSE(LiesOnScreen({0, 40, 10, 51}, screen));
}

TEST(EditorLayout, ButtonsLineUpWithWhereTheButtonAboveStands) {
    // A screen so low that crop and pen (ending at 359) do not fit: they keep their old places,
    // the redaction and the step line up 10 pixels below them, and undo and redo 14 pixels
    // below where those then stand.
    EditorLayoutInput in = WorkedExample();
    in.screen.cy = 350;
    in.column.tools[kCrop] = At(1103, 200, kToolButton);
    in.column.tools[kPen] = At(1183, 200, kToolButton);
    in.column.undo = At(1103, 100, kHistoryButton);
    const EditorLayout layout = ComputeEditorLayout(in);
    EXPECT_EQ(layout.column.tools[kText], At(1103, 225, kToolButton));
    EXPECT_EQ(layout.column.tools[kArrow], At(1183, 225, kToolButton));
    EXPECT_EQ(layout.column.tools[kCrop], std::nullopt);
    EXPECT_EQ(layout.column.tools[kPen], std::nullopt);
    EXPECT_EQ(layout.column.tools[kRedact], At(1103, 262 + 10, kToolButton));
    EXPECT_EQ(layout.column.tools[kStep], At(1183, 262 + 10, kToolButton));
    EXPECT_EQ(layout.column.undo, std::nullopt);  // 348 to 379: off the screen
    EXPECT_EQ(layout.column.redo, std::nullopt);
}

TEST(EditorLayout, AToolMoreTakesTheNextPlaceOfItsSide) {
    // A ninth row of the tool table starts a fifth row on the left; undo lines up below it,
    // redo still below the last tool on the right.
    EditorLayoutInput in = WorkedExample();
    in.column.tools.push_back(At0(kToolButton));
    const EditorLayout layout = ComputeEditorLayout(in);
    ASSERT_EQ(layout.column.tools.size(), kToolCount + 1);
    EXPECT_EQ(layout.column.tools[kStep], At(1183, 369, kToolButton));
    EXPECT_EQ(layout.column.tools[kToolCount], At(1103, 369 + 62 + 10, kToolButton));
    EXPECT_EQ(layout.column.undo, At(1103, 441 + 62 + 14, kHistoryButton));
    EXPECT_EQ(layout.column.redo, At(1183, 445, kHistoryButton));
}

TEST(EditorLayout, MinimizedWindowLeavesTheColumnAlone) {
    EditorLayoutInput in = WorkedExample();
    in.client = {0, 0};
    const EditorLayout layout = ComputeEditorLayout(in);
    EditorColumnMoves unmoved;
    unmoved.tools.resize(kToolCount);
    EXPECT_EQ(layout.column, unmoved);
}

TEST(EditorLayout, FittedModeKeepsThePictureFitted) {
    EditorLayoutInput in = WorkedExample();
    in.fitToWindow = true;
    const EditorLayout layout = ComputeEditorLayout(in);
    EXPECT_EQ(layout.pictureArea, At(0, 34, {1074, 859}));
    EXPECT_EQ(layout.zoom, (ZoomFactors{1074.0f / 1280.0f, 859.0f / 1024.0f}));
    // The bars are laid out (hidden) as at actual size, ready for the way back.
    EXPECT_EQ(layout.vScroll, At(1057, 0, {17, 910}));
    EXPECT_EQ(layout.hScroll, At(0, 910, {1074, 17}));
}

TEST(EditorLayout, FittedModeWhileMinimizedFallsBackToActualSize) {
    EditorLayoutInput in = WorkedExample();
    in.fitToWindow = true;
    in.client = {0, 0};
    const EditorLayout layout = ComputeEditorLayout(in);
    EXPECT_EQ(layout.zoom, (ZoomFactors{1.0f, 1.0f}));
    EXPECT_EQ(layout.pictureArea, (Rect{0, 0, -217, -52}));
}

}  // namespace

// The worked example's editor on a screen at 150 %: the column's pictures are drawn 1.5 times
// larger, and every number of the rules grows with them.
TEST(EditorLayout, ScaledDisplayMultipliesEveryNumberOfTheRules) {
    constexpr int kScale = 150;
    const auto px = [](int pixels) { return ScalePixels(pixels, kScale); };
    const IntSize tool{px(62), px(62)};
    const IntSize history{px(62), px(31)};
    const IntSize zoom{px(84), px(29)};
    EditorLayoutInput in = WorkedExample();
    in.scale = kScale;
    in.client = {1914, 1443};
    in.screen = {1920, 1536};
    in.logo = {px(176), px(32)};
    in.column.toolFrame = At0({px(178), px(382)});
    in.column.tools.assign(kToolCount, At0(tool));
    in.column.undo = At0(history);
    in.column.redo = At0(history);
    in.column.actualSize = At0(zoom);
    in.column.fitToWindow = At0(zoom);
    in.colorPanel = {px(178), px(89)};
    in.submitPanel = {px(178), px(189)};
    in.vScrollWidth = 26;
    in.hScrollHeight = 26;
    const EditorLayout layout = ComputeEditorLayout(in);

    // R = 1914 - 300; the strip is 53 high.
    EXPECT_EQ(layout.rightColumn, At(1614, 0, {300, 1443}));
    EXPECT_EQ(layout.logo, At(1614 + (300 - 264) / 2, 45, {264, 48}));
    EXPECT_EQ(layout.bottomStrip, At(0, 1443 - 53, {1614, 53}));
    EXPECT_EQ(layout.pictureArea, At(0, 0, {1614 - 26, 1443 - 53 - 26}));
    const int G = (1443 - 53 - 48 - 573 - 44 - 284 - 134) / 4;
    EXPECT_EQ(layout.gap, G);
    EXPECT_EQ(layout.smallGap, 8);  // 5 at 100 %
    const int x0 = 1614 + (300 - 267) / 2;
    const int T = 45 + 48 + G;
    EXPECT_EQ(layout.column.toolFrame, At(x0, T, {267, 573}));
    EXPECT_EQ(layout.column.tools[kPointer], At(x0 + 27, T + 60, tool));
    EXPECT_EQ(layout.column.tools[kHighlight], At(x0 + 27 + 93 + 27, T + 60, tool));
    EXPECT_EQ(layout.column.tools[kText], At(x0 + 27, T + 60 + 93 + 15, tool));
    EXPECT_EQ(layout.column.tools[kRedact], At(x0 + 27, T + 60 + 3 * 93 + 3 * 15, tool));
    EXPECT_EQ(layout.column.tools[kStep], At(x0 + 27 + 93 + 27, T + 60 + 3 * 93 + 3 * 15, tool));
    EXPECT_EQ(layout.column.undo, At(x0 + 27, T + 60 + 4 * 93 + 3 * 15 + 21, history));
    const int C = T + 573 + G;
    EXPECT_EQ(layout.column.colorFrame, At(x0, C, in.colorPanel));
    EXPECT_EQ(layout.column.actualSize, At(x0 + 5, C + 134 + 8, zoom));  // inset 3 at 100 %
    EXPECT_EQ(layout.column.fitToWindow, At(x0 + 267 - 6 - 126, C + 134 + 8, zoom));
    EXPECT_EQ(layout.column.submitFrame, At(x0, C + 134 + 8 + 44 + G, in.submitPanel));
}

// After the screen changed under an open picture, the scroll bars and the fitting still follow
// the picture, not the screen of now.
TEST(EditorLayout, PictureOfAnotherSizeThanTheScreenKeepsItsScrollRangeAndAspect) {
    EditorLayoutInput in = WorkedExample();
    in.picture = {2560, 1440};
    const EditorLayout actual = ComputeEditorLayout(in);
    EXPECT_EQ(actual.hScrollBar.max, 2560);
    EXPECT_EQ(actual.vScrollBar.max, 1440);
    in.fitToWindow = true;
    const EditorLayout fitted = ComputeEditorLayout(in);
    // AW 1074, AH 927: h = 1074 * 1440 / 2560 = 604.
    EXPECT_EQ(fitted.pictureArea, At(0, (927 - 604) / 2, {1074, 604}));
}
