#include "editor/status_strip_layout.h"

#include <gtest/gtest.h>

#include "core/ui/geometry_print.h"

namespace {

constexpr IntSize kLink{99, 13};
constexpr Rect kCaption{12, 10, 440, 23};

TEST(StatusStripLayout, LinkKeepsFortyPixelsFromTheRightAndIsCentred) {
    EXPECT_EQ(PlaceTellSomeoneLink({1074, 35}, kLink), Rect::FromPosSize(935, 11, kLink));
    // Wider strip: the link follows the right edge; odd room rounds the top down.
    EXPECT_EQ(PlaceTellSomeoneLink({1274, 36}, kLink), Rect::FromPosSize(1135, 11, kLink));
}

TEST(StatusStripLayout, CaptionReachesTenPixelsBeforeTheLink) {
    const Rect link = PlaceTellSomeoneLink({1074, 35}, kLink);
    EXPECT_EQ(StretchEditionCaption(kCaption, link), (Rect{12, 10, 925, 23}));

    // A wider strip lengthens the caption, a narrow one shortens it.
    const Rect wider = PlaceTellSomeoneLink({1274, 35}, kLink);
    EXPECT_EQ(StretchEditionCaption(kCaption, wider).right, 1125);
    const Rect narrow = PlaceTellSomeoneLink({300, 35}, kLink);
    EXPECT_EQ(StretchEditionCaption(kCaption, narrow), (Rect{12, 10, 151, 23}));
}

}  // namespace
