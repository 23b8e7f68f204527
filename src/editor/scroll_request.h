// What a scroll bar request (WM_HSCROLL / WM_VSCROLL) does to the picture. Only dragging the
// thumb and the bar's own "Top" and "Bottom" commands move it; arrow and track clicks do not.
#pragma once

#include <optional>

// Request codes of the window system's scroll bar messages.
inline constexpr int kSbThumbTrack = 5;
inline constexpr int kSbTop = 6;
inline constexpr int kSbBottom = 7;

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
std::optional<int> ScrollRequestPosition(int requestCode, int thumbPosition,
                                         const ScrollBarSetup& bar);
