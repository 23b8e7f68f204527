// The editor window's fixed arrangement: the picture area with its two scroll bars on the left,
// the strip with the status panel below them, and a column 200 pixels wide on the right with the
// logo, the tool buttons, the color panel, the zoom buttons and the submit panel. All values are
// pixels in the editor's client coordinates; divisions truncate toward zero. The numbers are
// those of 100 %; on a scaled display each is multiplied by the scale of the editor's pictures.
#pragma once

#include <optional>
#include <vector>

#include "editor/editor_zoom.h"
#include "editor/scroll_request.h"
#include "ui/display_scale.h"
#include "ui/geometry.h"

inline constexpr int kRightColumnWidth = 200;
inline constexpr int kBottomStripHeight = 35;

// The controls of the right column below the logo, one field per control.
template <class T>
struct EditorColumnOf {
    T toolFrame;  // 1013
    // The tool buttons in the tool table's order, two a row: left, right, left...
    std::vector<T> tools;
    T undo;         // 1032
    T redo;         // 1031
    T colorFrame;   // 1020
    T actualSize;   // 1066
    T fitToWindow;  // 1065
    T submitFrame;  // 1021

    bool operator==(const EditorColumnOf&) const = default;
};

// Where each column control stands now; a control keeps its size unless said otherwise.
using EditorColumnRects = EditorColumnOf<Rect>;
// Where each column control goes; nullopt: it stays where it is, because its new place would
// not lie inside the primary screen.
using EditorColumnMoves = EditorColumnOf<std::optional<Rect>>;

struct EditorLayoutInput {
    IntSize client;  // W, H
    IntSize screen;  // SW, SH: the primary screen, also the size of every capture
    // The picture shown, when it differs from the screen's size of now (the screen changed
    // after the capture); empty: the screen's size.
    IntSize picture;
    IntSize logo;  // 1012
    EditorColumnRects column;
    IntSize colorPanel;   // client size of the color panel; its frame takes this size
    IntSize submitPanel;  // client size of the submit panel; its frame takes this size
    int vScrollWidth = 0;
    int hScrollHeight = 0;
    bool fitToWindow = false;  // the editor's zoom mode
    int scale = kFullScale;    // percent: the scale of the pictures the editor shows
};

struct EditorLayout {
    Rect rightColumn;  // 1011
    Rect logo;         // 1012
    Rect bottomStrip;  // 1029
    Rect statusPanel;  // the status strip, in the coordinates of 1029
    Rect hScroll;      // 1050
    Rect vScroll;      // 1049
    // 1034: its actual-size place, or in fitted mode the fitted rectangle, so that fitting
    // survives a minimize and restore.
    Rect pictureArea;
    // For the canvas panel's SetZoom: 1.0 at actual size, the fitted factors in fitted mode.
    // Calling SetZoom also puts the panel's scroll offsets at 0, which is where both bars stand.
    ZoomFactors zoom;
    ScrollBarSetup vScrollBar;  // maximum SH, page the picture area's height, position 0
    ScrollBarSetup hScrollBar;  // maximum SW, page the picture area's width, position 0
    // (SW and SH are the picture's size where it differs from the screen's.)
    int gap = 0;       // G, between the column's groups
    int smallGap = 0;  // g, between the color panel and the zoom buttons
    EditorColumnMoves column;
};

// Runs on initialisation and on every size change. In fitted mode without room for the picture
// (a minimized window), the picture area and zoom are those of actual size until the next
// layout; the mode itself is not changed.
EditorLayout ComputeEditorLayout(const EditorLayoutInput& in);

// The gap between the column's groups for the room left over; a negative room gives 1.
int ColumnGap(int clientHeight, int logoHeight, int toolFrameHeight, int actualSizeHeight,
              int submitHeight, int colorHeight, int scale = kFullScale);

// Inside the screen with inclusive bounds: edges from 0 to the screen's width and height.
bool LiesOnScreen(const Rect& rect, IntSize screen);
