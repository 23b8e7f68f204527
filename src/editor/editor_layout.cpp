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
    const auto within = [](int v, int limit) { return v >= 0 && v <= limit; };
    return within(rect.left, screen.cx) && within(rect.right, screen.cx) &&
           within(rect.top, screen.cy) && within(rect.bottom, screen.cy);
}

int ColumnGap(int clientHeight, int logoHeight, int toolFrameHeight, int actualSizeHeight,
              int submitHeight, int colorHeight, int scale) {
    const int stripHeight = ScalePixels(kBottomStripHeight, scale);
    const int gap = (clientHeight - stripHeight - logoHeight - toolFrameHeight - actualSizeHeight -
                     submitHeight - colorHeight) /
                    4;
    return gap < 0 ? 1 : gap;
}

EditorLayout ComputeEditorLayout(const EditorLayoutInput& in) {
    const auto px = [scale = in.scale](int pixels) { return ScalePixels(pixels, scale); };
    const int columnWidth = px(kRightColumnWidth);
    const int stripHeight = px(kBottomStripHeight);
    const int logoTop = px(kLogoTop);
    const int W = in.client.cx;
    const int H = in.client.cy;
    const int R = W - columnWidth;
    const int pictureHeight = H - stripHeight - in.hScrollHeight;
    const int pictureWidth = R - in.vScrollWidth;

    EditorLayout out;
    out.rightColumn = Rect::FromPosSize(R, 0, {columnWidth, H});
    out.logo = Rect::FromPosSize(R + (columnWidth - in.logo.cx) / 2, logoTop, in.logo);
    out.bottomStrip = Rect::FromPosSize(0, H - stripHeight, {R, stripHeight});
    out.statusPanel = Rect::FromPosSize(0, 0, {R, stripHeight});
    out.hScroll = Rect::FromPosSize(0, pictureHeight, {R, in.hScrollHeight});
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

    const int x0 = R + (columnWidth - now.toolFrame.Width()) / 2;
    const int G = ColumnGap(H, in.logo.cy, now.toolFrame.Height(), now.actualSize.Height(),
                            in.submitPanel.cy, in.colorPanel.cy, in.scale);
    const int g = std::min(G, px(kMaxSmallGap));
    out.gap = G;
    out.smallGap = g;

    const int T = logoTop + in.logo.cy + G;
    const int inset = px(kButtonInset);
    const int rowGap = px(kButtonRowGap);
    const int undoGap = px(kUndoRowGap);
    const int left = x0 + inset;
    const auto right = [&](const Rect& leftButton) { return left + leftButton.Width() + inset; };
    Place(move.toolFrame, at.toolFrame, x0, T, now.toolFrame.Size(), screen);
    Place(move.pointer, at.pointer, left, T + px(kButtonsTop), now.pointer.Size(), screen);
    Place(move.highlight, at.highlight, right(now.pointer), T + px(kButtonsTop),
          now.highlight.Size(), screen);
    Place(move.text, at.text, left, at.pointer.bottom + rowGap, now.text.Size(), screen);
    Place(move.arrow, at.arrow, right(now.text), at.highlight.bottom + rowGap, now.arrow.Size(),
          screen);
    Place(move.crop, at.crop, left, at.text.bottom + rowGap, now.crop.Size(), screen);
    Place(move.pen, at.pen, right(now.crop), at.arrow.bottom + rowGap, now.pen.Size(), screen);
    Place(move.redact, at.redact, left, at.crop.bottom + rowGap, now.redact.Size(), screen);
    Place(move.step, at.step, right(now.redact), at.pen.bottom + rowGap, now.step.Size(), screen);
    Place(move.undo, at.undo, left, at.redact.bottom + undoGap, now.undo.Size(), screen);
    Place(move.redo, at.redo, right(now.undo), at.step.bottom + undoGap, now.redo.Size(), screen);

    const int C = T + now.toolFrame.Height() + G;
    Place(move.colorFrame, at.colorFrame, x0, C, in.colorPanel, screen);
    const int Z = C + in.colorPanel.cy + g;
    Place(move.actualSize, at.actualSize, x0 + px(kActualSizeInset), Z, now.actualSize.Size(),
          screen);
    Place(move.fitToWindow, at.fitToWindow,
          x0 + in.colorPanel.cx - px(kFitToWindowInset) - now.fitToWindow.Width(), Z,
          now.fitToWindow.Size(), screen);
    Place(move.submitFrame, at.submitFrame, x0, Z + now.actualSize.Height() + G, in.submitPanel,
          screen);
    return out;
}
