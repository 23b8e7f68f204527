// The screen capture when the system cannot give the process the GDI objects it needs (a
// process holds at most 10 000 of them on Windows, 65 536 under Wine): the capture reports its
// failure instead of handing on a broken picture, and works again once objects are free.
//
// This is the only real way found to make a capture fail here: under Wine a process short of
// memory loses its X connection before its capture can fail, and a screen whose capture does
// not fit in memory cannot be made with X's window sizes.
#include "app/screen_capture_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/handles_win.h"

namespace {

BITMAP Describe(HBITMAP bitmap) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    return info;
}

TEST(CaptureScreen, FailsWhileNoGdiObjectIsLeftAndWorksAgainAfter) {
    std::vector<win::UniqueBrush> held;
    for (size_t i = 0; i < 200'000; ++i) {
        win::UniqueBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
        if (!brush) {
            break;
        }
        held.push_back(std::move(brush));
    }
    ASSERT_LT(held.size(), 200'000u) << "the system never ran out of GDI objects";

    ScreenCapture failed = CaptureScreen();
    EXPECT_FALSE(failed.bitmap);
    EXPECT_EQ(failed.bits, nullptr);

    held.clear();
    ScreenCapture capture = CaptureScreen();
    ASSERT_TRUE(capture.bitmap);
    EXPECT_NE(capture.bits, nullptr);
    const BITMAP info = Describe(capture.bitmap.get());
    EXPECT_EQ(info.bmWidth, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info.bmHeight, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(info.bmBitsPixel, 32);
}

}  // namespace
