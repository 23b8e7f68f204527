/*
 * Pins fixed tables of plain numbers: which picture scale a DPI value selects, which resource id a
 * scaled picture has, and how pixel counts round.
 */
#include "ui/display_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayScale, PicksTheSmallestPictureScaleThatIsNotSmallerThanTheMonitors) {
    struct Case {
        int dpi;
        int scale;
    };
    // 96 DPI is 100 %, so 120 is exactly 125 % and 121 already needs 150. Above 192 the answer
    // stays 200.
    const Case cases[] = {
        {0, 100},   {96, 100},  {97, 125},  {120, 125}, {121, 150}, {144, 150},
        {168, 175}, {169, 200}, {192, 200}, {240, 200}, {480, 200}, {-5, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageScaleForDpi(c.dpi), c.scale) << c.dpi << " DPI";
    }
}

TEST(DisplayScale, ScaledPictureIdsFollowTheGeneratorsNumbering) {
    EXPECT_EQ(ScaledImageId(137, 100), 137);
    // Each step of 25 % adds 1000 to the id.
    EXPECT_EQ(ScaledImageId(137, 125), 1137);
    EXPECT_EQ(ScaledImageId(137, 200), 4137);
    // No picture stays none, and a scale without pictures of its own uses those of 100 %.
    EXPECT_EQ(ScaledImageId(0, 150), 0);
    EXPECT_EQ(ScaledImageId(137, 110), 137);
}

TEST(DisplayScale, PixelsRoundHalvesAwayFromZeroAsThePicturesSizesDo) {
    struct Case {
        int pixels;
        int scale;
        int scaled;
    };
    // 62 at 125 % is 77.5 and gives 78; -3 at 150 % is -4.5 and gives -5.
    const Case cases[] = {
        {200, 100, 200}, {200, 125, 250}, {62, 125, 78}, {61, 125, 76},
        {35, 150, 53},   {35, 175, 61},   {-3, 150, -5}, {0, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScalePixels(c.pixels, c.scale), c.scaled) << c.pixels << " at " << c.scale;
    }
}

}  // namespace
