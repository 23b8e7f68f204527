// Integer points, sizes and rectangles in pixels, shared by the portable layout code and the
// canvas. A rectangle is always given by its edges, like the window system's RECT: a point lies
// inside when left <= x < right and top <= y < bottom.
#pragma once

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct IntSize {
    int cx = 0;
    int cy = 0;

    friend constexpr bool operator==(const IntSize&, const IntSize&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect FromPosSize(int x, int y, IntSize size) {
        return {x, y, x + size.cx, y + size.cy};
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr IntSize Size() const { return {Width(), Height()}; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr Point TopLeft() const { return {left, top}; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
