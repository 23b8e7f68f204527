// Handles of the rectangle-like items (crop, highlight, text): the four corners and the four
// edge midpoints, numbered clockwise from the top-left corner, and the border band that is
// their body.
#pragma once

#include "canvas/canvas_surface.h"
#include "canvas/geometry.h"

class CanvasItem;

inline constexpr int kEightHandleCount = 8;

// Handle positions come from the normalized bounds. Numbers outside 1..8 give the top-left.
Point EightHandlePoint(const Rect& bounds, int nHandle);
CanvasCursor EightHandleCursor(int nHandle);

// Resizes by one handle. It writes the stored points as if the start point were the top-left
// and the end point the bottom-right corner, whatever way the item was drawn, so dragging the
// top-left handle of a shape drawn from bottom-right to top-left moves its bottom-right corner.
void EightHandleMove(CanvasItem& item, int x, int y, int xWnd, int yWnd, int nHandle);

// True inside the bounds but not inside the bounds shrunk by `band` on every side; when a side
// is too short for that, the whole rectangle counts.
bool IsInBorderBand(const Rect& bounds, Point p, int band);
