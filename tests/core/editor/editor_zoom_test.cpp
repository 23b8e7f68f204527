#include "editor/editor_zoom.h"

#include <gtest/gtest.h>

#include "core/ui/geometry_print.h"

namespace {

constexpr IntSize kScreen{1280, 1024};

// The worked example's frame at actual size: picture area 1057 x 910, bars 17 pixels thick.
constexpr ZoomFrame kFrame{
    {1057, 0, 1074, 910},
    {0, 910, 1074, 927},
    {0, 0, 1057, 910},
};

TEST(FitPicture, WorkedExampleCentresVertically) {
    const auto fitted = FitPictureToWindow(kFrame, kScreen);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->area, Rect::FromPosSize(0, 34, {1074, 859}));
    EXPECT_EQ(fitted->zoom.x, 1074.0f / 1280.0f);
    EXPECT_EQ(fitted->zoom.y, 859.0f / 1024.0f);
}

TEST(FitPicture, WideRoomCentresHorizontally) {
    // 1000 x 400 of room for a 1280 x 1024 capture: 400 * 1280 / 1024 = 500 wide.
    const ZoomFrame frame{{983, 0, 1000, 383}, {0, 383, 1000, 400}, {0, 0, 983, 383}};
    const auto fitted = FitPictureToWindow(frame, kScreen);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->area, Rect::FromPosSize(250, 0, {500, 400}));
    EXPECT_EQ(fitted->zoom.x, 500.0f / 1280.0f);
    EXPECT_EQ(fitted->zoom.y, 400.0f / 1024.0f);
}

TEST(FitPicture, HeightTruncatesInIntegerArithmetic) {
    // 1000 * 1024 / 1280 = 800 exactly; 999 * 1024 / 1280 = 799.2 -> 799.
    const ZoomFrame frame{{982, 0, 999, 900}, {0, 883, 999, 900}, {0, 0, 982, 883}};
    const auto fitted = FitPictureToWindow(frame, kScreen);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->area, Rect::FromPosSize(0, 50, {999, 799}));
}

TEST(FitPicture, NoRoomGivesNothing) {
    // A minimized editor: the layout placed everything with negative sizes.
    const ZoomFrame minimized{{-217, 0, -200, -52}, {0, -52, -200, -35}, {0, 0, -217, -52}};
    EXPECT_FALSE(FitPictureToWindow(minimized, kScreen));
    // A sliver one pixel wide would scale the capture to zero height.
    const ZoomFrame sliver{{0, 0, 1, 100}, {0, 100, 1, 101}, {0, 0, 0, 100}};
    EXPECT_FALSE(FitPictureToWindow(sliver, kScreen));
}

TEST(ActualSizePicture, ReachesUpToTheBars) {
    EXPECT_EQ(ActualSizePicture(kFrame), Rect::FromPosSize(0, 0, {1057, 910}));
}

TEST(EditorZoom, SwitchesBetweenTheModesOnce) {
    EditorZoom zoom;
    EXPECT_FALSE(zoom.IsFitToWindow());
    EXPECT_FALSE(zoom.ActualSize(kFrame));  // already at actual size

    const auto fit = zoom.FitToWindow(kFrame, kScreen);
    ASSERT_TRUE(fit);
    EXPECT_TRUE(zoom.IsFitToWindow());
    EXPECT_FALSE(fit->showScrollBars);
    EXPECT_EQ(fit->pictureArea, Rect::FromPosSize(0, 34, {1074, 859}));
    EXPECT_EQ(fit->zoom, (ZoomFactors{1074.0f / 1280.0f, 859.0f / 1024.0f}));

    // The picture area now stands at its fitted place; fitting again changes nothing.
    const ZoomFrame fittedFrame{kFrame.vScroll, kFrame.hScroll, fit->pictureArea};
    EXPECT_FALSE(zoom.FitToWindow(fittedFrame, kScreen));
    EXPECT_TRUE(zoom.IsFitToWindow());

    const auto back = zoom.ActualSize(fittedFrame);
    ASSERT_TRUE(back);
    EXPECT_FALSE(zoom.IsFitToWindow());
    EXPECT_EQ(*back, (ZoomChange{true, Rect::FromPosSize(0, 0, {1057, 910}), {1.0f, 1.0f}}));
}

TEST(EditorZoom, FitWithoutRoomKeepsActualSize) {
    EditorZoom zoom;
    const ZoomFrame minimized{{-217, 0, -200, -52}, {0, -52, -200, -35}, {0, 0, -217, -52}};
    EXPECT_FALSE(zoom.FitToWindow(minimized, kScreen));
    EXPECT_FALSE(zoom.IsFitToWindow());
}

}  // namespace
