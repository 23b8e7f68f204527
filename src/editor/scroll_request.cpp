/*
 * Turns a scroll bar request into the bar's new position, or into nothing when the picture stays.
 */
#include "editor/scroll_request.h"

#include <algorithm>

std::optional<int> ScrollRequestPosition(ScrollRequest request, int thumbPosition,
                                         const ScrollBarSetup& bar) {
    switch (request) {
        case ScrollRequest::ThumbTrack:
            if (thumbPosition == -1) {
                return std::nullopt;
            }
            return thumbPosition;
        case ScrollRequest::Top:
            return 0;
        case ScrollRequest::Bottom:
            // With max 999 and page 200 the last position is 800.
            return std::max(0, bar.max - bar.page + 1);
        case ScrollRequest::Other:
            break;
    }
    return std::nullopt;
}
