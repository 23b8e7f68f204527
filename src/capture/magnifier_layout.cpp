/*
 * Works out where the magnifier goes and which desktop pixels it enlarges, as plain arithmetic on
 * virtual-desktop coordinates.
 */
#include "capture/magnifier_layout.h"

#include <algorithm>

MagnifierLayout PlaceMagnifier(const MonitorLayout& layout, Point pointer, int lensSide,
                               int captionHeight, int zoom, int gap) {
    const IntSize size{lensSide, lensSide + captionHeight};
    const auto index = MonitorNearest(layout, pointer);
    // With no monitor to be found, a single pixel at the pointer stands in, and the clamping below
    // puts the window's corner there.
    const Rect monitor =
        index ? layout[*index].bounds : Rect{pointer.x, pointer.y, pointer.x + 1, pointer.y + 1};
    int left = pointer.x + gap;
    // With the monitor ending at 1920, the pointer at 1900, a gap of 20 and a lens of 120, left
    // goes from 1920 to 1760.
    if (left + size.cx > monitor.right) {
        left = pointer.x - gap - size.cx;
    }
    int top = pointer.y + gap;
    if (top + size.cy > monitor.bottom) {
        top = pointer.y - gap - size.cy;
    }
    // Inside the monitor; where it does not fit, its top-left corner is what stays in view.
    left = std::max(std::min(left, monitor.right - size.cx), monitor.left);
    top = std::max(std::min(top, monitor.bottom - size.cy), monitor.top);

    MagnifierLayout result;
    result.window = Rect::FromPosSize(left, top, size);
    result.lens = Rect::FromPosSize(left, top, {lensSide, lensSide});
    result.caption = {left, top + lensSide, left + size.cx, top + size.cy};
    const int step = std::max(zoom, 1);
    // Rounded up so the lens is filled to its edge: 100 at zoom 8 takes 13 pixels, 104 when
    // enlarged.
    const int pixels = (lensSide + step - 1) / step;
    result.source =
        Rect::FromPosSize(pointer.x - pixels / 2, pointer.y - pixels / 2, {pixels, pixels});
    return result;
}

std::wstring MagnifierCaption(Point pointer, const IntSize* selection) {
    std::wstring text = std::to_wstring(pointer.x) + L", " + std::to_wstring(pointer.y);
    if (selection != nullptr) {
        text += L"   " + std::to_wstring(selection->cx) + L" x " + std::to_wstring(selection->cy);
    }
    return text;
}
