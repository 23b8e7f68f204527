/*
 * Runs scroll bar codes through ScrollRequestOf and ScrollRequestPosition against one bar and
 * checks which yield a position and which yield none.
 */
#include "editor/scroll_request_win.h"

#include <gtest/gtest.h>

namespace {

// The vertical bar of the worked example.
constexpr ScrollBarSetup kBar{1024, 910, 0};

TEST(ScrollRequestWin, OnlyThumbTrackTopAndBottomOfTheBarsCodesMoveThePicture) {
    struct Case {
        const char* name;
        int code;
        int thumb;
        std::optional<int> position;
    } cases[] = {
        {"line up", SB_LINEUP, 0, std::nullopt},
        {"line down", SB_LINEDOWN, 0, std::nullopt},
        {"page up", SB_PAGEUP, 0, std::nullopt},
        {"page down", SB_PAGEDOWN, 0, std::nullopt},
        {"thumb position (released)", SB_THUMBPOSITION, 40, std::nullopt},
        {"thumb track", SB_THUMBTRACK, 40, 40},
        {"thumb track without a position", SB_THUMBTRACK, -1, std::nullopt},
        {"top", SB_TOP, 40, 0},
        {"bottom", SB_BOTTOM, 40, 1024 - 910 + 1},
        {"end scroll", SB_ENDSCROLL, 40, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only thumb track uses c.thumb, and there -1 means no position; top gives 0 and bottom
        // 1024 - 910 + 1 = 115, although both are handed a thumb of 40.
        EXPECT_EQ(ScrollRequestPosition(ScrollRequestOf(c.code), c.thumb, kBar), c.position);
    }
}

}  // namespace
