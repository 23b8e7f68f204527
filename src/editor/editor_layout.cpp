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
              int submitHeight, int colorHeight) {
    const int gap = (clientHeight - kBottomStripHeight - logoHeight - toolFrameHeight -
                     actualSizeHeight - submitHeight - colorHeight) /
                    4;
    return gap < 0 ? 1 : gap;
}

EditorLayout ComputeEditorLayout(const EditorLayoutInput& in) {
    const int W = in.client.cx;
    const int H = in.client.cy;
    const int R = W - kRightColumnWidth;
    const int pictureHeight = H - kBottomStripHeight - in.hScrollHeight;
    const int pictureWidth = R - in.vScrollWidth;

    EditorLayout out;
    out.rightColumn = Rect::FromPosSize(R, 0, {kRightColumnWidth, H});
    out.logo = Rect::FromPosSize(R + (kRightColumnWidth - in.logo.cx) / 2, kLogoTop, in.logo);
    out.bottomStrip = Rect::FromPosSize(0, H - kBottomStripHeight, {R, kBottomStripHeight});
    out.statusPanel = Rect::FromPosSize(0, 0, {R, kBottomStripHeight});
    out.hScroll = Rect::FromPosSize(0, pictureHeight, {R, in.hScrollHeight});
    out.vScroll = Rect::FromPosSize(pictureWidth, 0, {in.vScrollWidth, pictureHeight});
    out.pictureArea = Rect::FromPosSize(0, 0, {pictureWidth, pictureHeight});
    out.vScrollBar = {in.screen.cy, pictureHeight, 0};
    out.hScrollBar = {in.screen.cx, pictureWidth, 0};

    if (in.fitToWindow) {
        const ZoomFrame frame{out.vScroll, out.hScroll, out.pictureArea};
        if (const auto fitted = FitPictureToWindow(frame, in.screen)) {
            out.pictureArea = fitted->area;
            out.zoom = fitted->zoom;
        }
    }

    // The right column, top to bottom.
    const EditorColumnRects& now = in.column;
    EditorColumnRects at = now;  // where each control stands once placed
    EditorColumnMoves& move = out.column;
    const IntSize screen = in.screen;

    const int x0 = R + (kRightColumnWidth - now.toolFrame.Width()) / 2;
    const int G = ColumnGap(H, in.logo.cy, now.toolFrame.Height(), now.actualSize.Height(),
                            in.submitPanel.cy, in.colorPanel.cy);
    const int g = std::min(G, kMaxSmallGap);
    out.gap = G;
    out.smallGap = g;

    const int T = kLogoTop + in.logo.cy + G;
    const int left = x0 + kButtonInset;
    const auto right = [&](const Rect& leftButton) {
        return left + leftButton.Width() + kButtonInset;
    };
    Place(move.toolFrame, at.toolFrame, x0, T, now.toolFrame.Size(), screen);
    Place(move.pointer, at.pointer, left, T + kButtonsTop, now.pointer.Size(), screen);
    Place(move.highlight, at.highlight, right(now.pointer), T + kButtonsTop, now.highlight.Size(),
          screen);
    Place(move.text, at.text, left, at.pointer.bottom + kButtonRowGap, now.text.Size(), screen);
    Place(move.arrow, at.arrow, right(now.text), at.highlight.bottom + kButtonRowGap,
          now.arrow.Size(), screen);
    Place(move.crop, at.crop, left, at.text.bottom + kButtonRowGap, now.crop.Size(), screen);
    Place(move.pen, at.pen, right(now.crop), at.arrow.bottom + kButtonRowGap, now.pen.Size(),
          screen);
    Place(move.undo, at.undo, left, at.crop.bottom + kUndoRowGap, now.undo.Size(), screen);
    Place(move.redo, at.redo, right(now.undo), at.pen.bottom + kUndoRowGap, now.redo.Size(),
          screen);

    const int C = T + now.toolFrame.Height() + G;
    Place(move.colorFrame, at.colorFrame, x0, C, in.colorPanel, screen);
    const int Z = C + in.colorPanel.cy + g;
    Place(move.actualSize, at.actualSize, x0 + kActualSizeInset, Z, now.actualSize.Size(), screen);
    Place(move.fitToWindow, at.fitToWindow,
          x0 + in.colorPanel.cx - kFitToWindowInset - now.fitToWindow.Width(), Z,
          now.fitToWindow.Size(), screen);
    Place(move.submitFrame, at.submitFrame, x0, Z + now.actualSize.Height() + G, in.submitPanel,
          screen);
    return out;
}
