/*
 * Computes the place of every part of the editor from the measured input alone and moves no window
 * itself. The fixed areas come first, then the fitted picture if that mode is on, then the right
 * column from top to bottom. Each column control below the logo is tried against the screen, and
 * one that would leave it keeps its old place. Tools, undo and redo line up with where the
 * controls above them really stand; the groups below the tool frame use the computed tops instead.
 */
#include "editor/editor_layout.h"

#include <algorithm>

namespace {

constexpr int kLogoTop = 30;
constexpr int kMaxSmallGap = 5;
// The tool buttons sit in two columns inside the tool frame.
constexpr int kButtonInset = 18;
constexpr int kButtonsTop = 40;
constexpr int kButtonRowGap = 10;
constexpr int kUndoRowGap = 14;
constexpr int kActualSizeInset = 3;
constexpr int kFitToWindowInset = 4;

// Moves a column control when its new place is on the screen. `where` is updated to the place
// the control stands at afterwards, which is what the controls below it line up with.
void Place(std::optional<Rect>& move, Rect& where, int x, int y, IntSize size, IntSize screen) {
    const Rect target = Rect::FromPosSize(x, y, size);
    if (LiesOnScreen(target, screen)) {
        move = target;
        where = target;
    }
}

}  // namespace

bool LiesOnScreen(const Rect& rect, IntSize screen) {
    // An edge equal to the limit passes: on a screen 1920 wide a right edge of 1920 is accepted,
    // 1921 is not.
    const auto within = [](int v, int limit) { return v >= 0 && v <= limit; };
    return within(rect.left, screen.cx) && within(rect.right, screen.cx) &&
           within(rect.top, screen.cy) && within(rect.bottom, screen.cy);
}

int ColumnGap(int clientHeight, int logoHeight, int toolFrameHeight, int actualSizeHeight,
              int submitHeight, int colorHeight, int scale) {
    const int stripHeight = ScalePixels(kBottomStripHeight, scale);
    // The room left is shared by four. With a client height of 1000, a strip of 35 and heights of
    // 60, 300, 30, 200 and 175, 200 pixels remain and the gap is 50. The logo's top margin is not
    // subtracted.
    const int gap = (clientHeight - stripHeight - logoHeight - toolFrameHeight - actualSizeHeight -
                     submitHeight - colorHeight) /
                    4;
    // Tested after the truncating division: 3 pixels too few give 0, 4 too few give -1 and so 1.
    return gap < 0 ? 1 : gap;
}

EditorLayout ComputeEditorLayout(const EditorLayoutInput& in) {
    const auto px = [scale = in.scale](int pixels) { return ScalePixels(pixels, scale); };
    const int columnWidth = px(kRightColumnWidth);
    const int stripHeight = px(kBottomStripHeight);
    const int logoTop = px(kLogoTop);
    const int width = in.client.cx;
    const int height = in.client.cy;
    const int columnLeft = width - columnWidth;
    // The bars take their room from the picture. A client of 1920 x 1040 at 100 % with bars 17
    // thick leaves 1703 x 988.
    const int pictureHeight = height - stripHeight - in.hScrollHeight;
    const int pictureWidth = columnLeft - in.vScrollWidth;

    EditorLayout out;
    out.rightColumn = Rect::FromPosSize(columnLeft, 0, {columnWidth, height});
    out.logo = Rect::FromPosSize(columnLeft + (columnWidth - in.logo.cx) / 2, logoTop, in.logo);
    out.bottomStrip = Rect::FromPosSize(0, height - stripHeight, {columnLeft, stripHeight});
    out.statusPanel = Rect::FromPosSize(0, 0, {columnLeft, stripHeight});
    out.hScroll = Rect::FromPosSize(0, pictureHeight, {columnLeft, in.hScrollHeight});
    out.vScroll = Rect::FromPosSize(pictureWidth, 0, {in.vScrollWidth, pictureHeight});
    out.pictureArea = Rect::FromPosSize(0, 0, {pictureWidth, pictureHeight});
    const IntSize picture = in.picture.cx > 0 && in.picture.cy > 0 ? in.picture : in.screen;
    out.vScrollBar = {picture.cy, pictureHeight, 0};
    out.hScrollBar = {picture.cx, pictureWidth, 0};

    if (in.fitToWindow) {
        const ZoomFrame frame{out.vScroll, out.hScroll, out.pictureArea};
        if (const auto fitted = FitPictureToWindow(frame, picture)) {
            out.pictureArea = fitted->area;
            out.zoom = fitted->zoom;
        }
    }

    // The right column, top to bottom.
    const EditorColumnRects& now = in.column;
    EditorColumnRects at = now;  // where each control stands once placed
    EditorColumnMoves& move = out.column;
    const IntSize screen = in.screen;

    const int frameLeft = columnLeft + (columnWidth - now.toolFrame.Width()) / 2;
    const int gap = ColumnGap(height, in.logo.cy, now.toolFrame.Height(), now.actualSize.Height(),
                              in.submitPanel.cy, in.colorPanel.cy, in.scale);
    // At most 5 scaled pixels, but never more than the gap: at 100 % a gap of 50 gives 5, a gap of
    // 1 gives 1.
    const int smallGap = std::min(gap, px(kMaxSmallGap));
    out.gap = gap;
    out.smallGap = smallGap;

    const int toolFrameTop = logoTop + in.logo.cy + gap;
    const int inset = px(kButtonInset);
    const int rowGap = px(kButtonRowGap);
    const int undoGap = px(kUndoRowGap);
    const int left = frameLeft + inset;
    // The right column starts one inset after the left button of the same row, so its x depends on
    // that button's width: with left at 1748, a width of 60 and an inset of 18 it is 1826.
    const auto right = [&](const Rect& leftButton) { return left + leftButton.Width() + inset; };
    Place(move.toolFrame, at.toolFrame, frameLeft, toolFrameTop, now.toolFrame.Size(), screen);
    // The tools two a row below the frame's top, each under the one of its side above it; undo
    // and redo a little further below the last of their side.
    const size_t toolCount = now.tools.size();
    move.tools.assign(toolCount, std::nullopt);
    const int toolsTop = toolFrameTop + px(kButtonsTop);
    std::optional<int> sideBottom[2];
    for (size_t i = 0; i < toolCount; ++i) {
        // Even indexes go left and odd ones right, so for an odd i the button at i - 1 is its left
        // neighbour and always exists.
        const size_t side = i % 2;
        const int x = side == 0 ? left : right(now.tools[i - 1]);
        const int y = sideBottom[side] ? *sideBottom[side] + rowGap : toolsTop;
        Place(move.tools[i], at.tools[i], x, y, now.tools[i].Size(), screen);
        // Read from `at`, not from y: when Place refused the move, the next row goes below the
        // button's old place.
        sideBottom[side] = at.tools[i].bottom;
    }
    const auto belowTools = [&](size_t side) {
        // A side without tools has no bottom yet, so undo or redo takes the place of the first
        // row.
        return sideBottom[side] ? *sideBottom[side] + undoGap : toolsTop;
    };
    Place(move.undo, at.undo, left, belowTools(0), now.undo.Size(), screen);
    Place(move.redo, at.redo, right(now.undo), belowTools(1), now.redo.Size(), screen);

    // From here on a refused move shifts nothing below it, because the tops are added up from the
    // computed positions and the sizes.
    const int colorTop = toolFrameTop + now.toolFrame.Height() + gap;
    Place(move.colorFrame, at.colorFrame, frameLeft, colorTop, in.colorPanel, screen);
    const int zoomTop = colorTop + in.colorPanel.cy + smallGap;
    Place(move.actualSize, at.actualSize, frameLeft + px(kActualSizeInset), zoomTop,
          now.actualSize.Size(), screen);
    // Aligned by its right edge, which ends 4 scaled pixels before the color panel's.
    Place(move.fitToWindow, at.fitToWindow,
          frameLeft + in.colorPanel.cx - px(kFitToWindowInset) - now.fitToWindow.Width(), zoomTop,
          now.fitToWindow.Size(), screen);
    Place(move.submitFrame, at.submitFrame, frameLeft, zoomTop + now.actualSize.Height() + gap,
          in.submitPanel, screen);
    return out;
}
