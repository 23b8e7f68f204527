#include "canvas/eight_handles.h"

#include "canvas/canvas_item.h"

namespace {

// Where a handle sits on each axis of the rectangle.
enum class Place { Low, Middle, High };

struct HandlePlace {
    Place x;
    Place y;
};

// Handles 1 to 8, clockwise from the top-left corner.
constexpr HandlePlace kHandles[kEightHandleCount] = {
    {Place::Low, Place::Low},     {Place::Middle, Place::Low}, {Place::High, Place::Low},
    {Place::High, Place::Middle}, {Place::High, Place::High},  {Place::Middle, Place::High},
    {Place::Low, Place::High},    {Place::Low, Place::Middle},
};

// Numbers outside 1..8 stand for the top-left corner.
HandlePlace PlaceOf(int nHandle) {
    return nHandle >= 1 && nHandle <= kEightHandleCount ? kHandles[nHandle - 1] : kHandles[0];
}

int Coordinate(Place place, int low, int high) {
    switch (place) {
        case Place::Low:
            return low;
        case Place::Middle:
            return low + (high - low) / 2;
        case Place::High:
            break;
    }
    return high;
}

// Moves one coordinate of the stored points: the start's for the low side, the end's for the
// high side, none for the middle.
void MoveCoordinate(Place place, int& start, int& startWnd, int& end, int& endWnd, int value,
                    int valueWnd) {
    if (place == Place::Low) {
        start = value;
        startWnd = valueWnd;
    } else if (place == Place::High) {
        end = value;
        endWnd = valueWnd;
    }
}

}  // namespace

Point EightHandlePoint(const Rect& b, int nHandle) {
    const HandlePlace place = PlaceOf(nHandle);
    return {Coordinate(place.x, b.left, b.right), Coordinate(place.y, b.top, b.bottom)};
}

CanvasCursor EightHandleCursor(int nHandle) {
    switch (nHandle) {
        case 1:
        case 5:
            return CanvasCursor::SizeNWSE;
        case 2:
        case 6:
            return CanvasCursor::SizeNS;
        case 3:
        case 7:
            return CanvasCursor::SizeNESW;
        case 4:
        case 8:
            return CanvasCursor::SizeWE;
        default:
            return CanvasCursor::None;
    }
}

void EightHandleMove(CanvasItem& item, int x, int y, int xWnd, int yWnd, int nHandle) {
    if (nHandle < 1 || nHandle > kEightHandleCount) {
        return;
    }
    const HandlePlace place = PlaceOf(nHandle);
    MoveCoordinate(place.x, item.m_start.x, item.m_startWnd.x, item.m_end.x, item.m_endWnd.x, x,
                   xWnd);
    MoveCoordinate(place.y, item.m_start.y, item.m_startWnd.y, item.m_end.y, item.m_endWnd.y, y,
                   yWnd);
}

bool IsInBorderBand(const Rect& bounds, Point p, int band) {
    return PtInRect(bounds, p) && !PtInRect(InflateRect(bounds, -band), p);
}
