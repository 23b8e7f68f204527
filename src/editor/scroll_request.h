// What a scroll bar request does to the picture. Only dragging the thumb and the bar's own "Top"
// and "Bottom" commands move it; arrow and track clicks do not.
#pragma once

#include <optional>

// The requests of a scroll bar, in the editor's terms; the Win32 layer maps the window system's
// request codes onto them.
enum class ScrollRequest {
    ThumbTrack,  // the thumb is being dragged
    Top,         // the bar's "Top" command
    Bottom,      // the bar's "Bottom" command
    Other,       // arrows, track clicks, the thumb let go, the end of scrolling
};

// One scroll bar's settings; its range always starts at 0.
struct ScrollBarSetup {
    int max = 0;
    int page = 0;
    int position = 0;

    bool operator==(const ScrollBarSetup&) const = default;
};

// The bar's new position for a request, or nullopt when the picture stays where it is (other
// requests, or a thumb position of -1). Bottom is the bar's last position, max - page + 1, and
// never below 0, where the bar itself stops when the page is larger than the range.
std::optional<int> ScrollRequestPosition(ScrollRequest request, int thumbPosition,
                                         const ScrollBarSetup& bar);
