/*
 * Checks how a scroll-bar request, a thumb position and a bar setup become a new picture position,
 * or no position when the picture must stay where it is. One table runs a single bar through the
 * kinds of request, and a second test covers a page larger than the range.
 */
#include "editor/scroll_request.h"

#include <gtest/gtest.h>

namespace {

// The vertical bar of the worked example.
constexpr ScrollBarSetup kBar{1024, 910, 0};

TEST(ScrollRequest, OnlyThumbTopAndBottomMoveThePicture) {
    struct Case {
        const char* name;
        ScrollRequest request;
        int thumb;
        std::optional<int> position;
    } cases[] = {
        {"arrows, track clicks, thumb released, end", ScrollRequest::Other, 40, std::nullopt},
        {"thumb track", ScrollRequest::ThumbTrack, 40, 40},
        {"thumb track at the top", ScrollRequest::ThumbTrack, 0, 0},
        {"thumb track without a position", ScrollRequest::ThumbTrack, -1, std::nullopt},
        {"top", ScrollRequest::Top, 40, 0},
        {"bottom", ScrollRequest::Bottom, 40, 1024 - 910 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollRequestPosition(c.request, c.thumb, kBar), c.position);
    }
}

// Here 100 - 300 + 1 gives -199, so the result is held at 0 instead of going negative.
TEST(ScrollRequest, BottomStopsAtZeroWhenThePageExceedsTheRange) {
    EXPECT_EQ(ScrollRequestPosition(ScrollRequest::Bottom, 0, ScrollBarSetup{100, 300, 0}), 0);
}

}  // namespace
