#include "editor/scroll_request.h"

#include <gtest/gtest.h>

namespace {

// The vertical bar of the worked example.
constexpr ScrollBarSetup kBar{1024, 910, 0};

TEST(ScrollRequest, OnlyThumbTopAndBottomMoveThePicture) {
    struct Case {
        const char* name;
        int code;
        int thumb;
        std::optional<int> position;
    } cases[] = {
        {"line up", 0, 0, std::nullopt},
        {"line down", 1, 0, std::nullopt},
        {"page up", 2, 0, std::nullopt},
        {"page down", 3, 0, std::nullopt},
        {"thumb position (released)", 4, 40, std::nullopt},
        {"thumb track", kSbThumbTrack, 40, 40},
        {"thumb track at the top", kSbThumbTrack, 0, 0},
        {"thumb track without a position", kSbThumbTrack, -1, std::nullopt},
        {"top", kSbTop, 40, 0},
        {"bottom", kSbBottom, 40, 1024 - 910 + 1},
        {"end scroll", 8, 40, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollRequestPosition(c.code, c.thumb, kBar), c.position);
    }
}

TEST(ScrollRequest, BottomStopsAtZeroWhenThePageExceedsTheRange) {
    EXPECT_EQ(ScrollRequestPosition(kSbBottom, 0, ScrollBarSetup{100, 300, 0}), 0);
}

}  // namespace
