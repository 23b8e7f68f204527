#include "editor/scroll_request.h"

#include <algorithm>

std::optional<int> ScrollRequestPosition(int requestCode, int thumbPosition,
                                         const ScrollBarSetup& bar) {
    switch (requestCode) {
        case kSbThumbTrack:
            if (thumbPosition == -1) {
                return std::nullopt;
            }
            return thumbPosition;
        case kSbTop:
            return 0;
        case kSbBottom:
            return std::max(0, bar.max - bar.page + 1);
        default:
            return std::nullopt;
    }
}
