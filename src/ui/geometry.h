// Integer rectangles and sizes in pixels for the portable layout code. A rectangle is always
// given by its edges, like the window system's RECT: right and bottom lie just outside it.
#pragma once

struct IntSize {
    int cx = 0;
    int cy = 0;

    bool operator==(const IntSize&) const = default;
};

struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr IntRect FromPosSize(int x, int y, IntSize size) {
        return {x, y, x + size.cx, y + size.cy};
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr IntSize Size() const { return {Width(), Height()}; }

    bool operator==(const IntRect&) const = default;
};
