#include "canvas/badge_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(BadgeLayout, RingAndLabelFollowTheDiameterWithARingOfAtLeastAPixel) {
    struct Case {
        float diameter;
        float ring;
        float labelSize;
    };
    const Case cases[] = {
        {26.0f, 2.0f, 16.12f},  // the badge at 100 %
        {52.0f, 4.0f, 32.24f},  // at 200 %
        {6.5f, 1.0f, 4.03f},    // tinier than the ring's own pixel
        {0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        const BadgeLayout layout = LayoutBadge(c.diameter);
        EXPECT_FLOAT_EQ(layout.ring, c.ring);
        EXPECT_FLOAT_EQ(layout.labelSize, c.labelSize);
    }
}

TEST(BadgeLayout, LabelShrinksOnlyWhenItWouldReachTheRing) {
    // A badge of 26: a ring of 2, so the label has 26 - 8 = 18 pixels of room both ways.
    const BadgeLayout layout = LayoutBadge(26.0f);
    struct Case {
        float inkWidth;
        float inkHeight;
        float scale;
    };
    const Case cases[] = {
        {9.0f, 12.0f, 1.0f},            // "7": fits, kept as it is, never grown
        {18.0f, 18.0f, 1.0f},           // exactly the room
        {27.0f, 12.0f, 18.0f / 27.0f},  // "100": the width decides
        {10.0f, 36.0f, 0.5f},           // a tall ink: the height decides
        {0.0f, 12.0f, 0.0f},            // no ink: nothing to draw
        {9.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inkWidth << " x " << c.inkHeight);
        EXPECT_FLOAT_EQ(BadgeLabelScale(26.0f, layout, c.inkWidth, c.inkHeight), c.scale);
    }
}

}  // namespace
