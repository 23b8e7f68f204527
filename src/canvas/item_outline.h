// Where an item's look lies on the picture, so that a change of it repaints what changes on the
// screen and not the item's bounding box: a long arrow is a thin band along its line, a frame
// four thin bands, and a veil that grows by a few pixels changes only the strips between its old
// and its new edges.
#pragma once

#include <vector>

#include "canvas/geometry.h"

// An item's look in picture coordinates: a rectangle under an even veil or shade (a rectangle
// being drawn veils its inside, the current crop shades its outside: either way, when it changes
// only the pixels where the old and the new rectangle differ change) and bands that hold the rest
// of what it draws (lines, frames, boxes, handles). Bands may overlap.
struct ItemOutline {
    Rect veil;
    std::vector<Rect> bands;
};

// The bands of a straight stroke from `from` to `to` that reaches `reach` pixels from its line
// on every side (caps and heads included): boxes along the line, each covering a piece of it at
// most kOutlinePiece pixels long, so a diagonal costs a thin band rather than its bounding box.
inline constexpr int kOutlinePiece = 32;
void AddStrokeBands(Point from, Point to, int reach, std::vector<Rect>& bands);

// The four bands along the edges of `rect`, from `outside` pixels outside each edge to `inside`
// pixels inside it.
void AddEdgeBands(const Rect& rect, int outside, int inside, std::vector<Rect>& bands);

// The picture area a change from one look to another changes: where the veils differ, and the
// bands of both looks.
std::vector<Rect> ChangedArea(const ItemOutline& before, const ItemOutline& after);

// The parts a paint of the update area `rects` composes one by one: the area cut into rows of
// kPartRows pixels, the pieces of each row that lie close together merged, and a part that
// continues the one above it joined to it, so that the edges of a big frame are a few thin
// parts rather than its bounding box. One part, the bounding box, when the parts would cover
// most of it anyway or be many (a long diagonal band).
inline constexpr int kPartRows = 32;
std::vector<Rect> PaintParts(const std::vector<Rect>& rects);
