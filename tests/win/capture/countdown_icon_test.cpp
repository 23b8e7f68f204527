/*
 * Draws countdown icons into a bitmap over a known background and checks the resulting pixels.
 * Drawn renders one icon and returns a copy of its pixels, and AsPixel brings the expected colours
 * into the same byte order. The test then looks at fixed places, searches for the numeral's colour
 * and compares the pictures with each other.
 */
#include "capture/countdown_icon_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win32/bitmap_win.h"
#include "win32/handles_win.h"

namespace {

// Where this colour is still seen after drawing, the icon is transparent.
constexpr COLORREF kBehind = RGB(255, 0, 255);

// The icon drawn over a background of one colour, as the notification area would draw it.
std::vector<uint32_t> Drawn(HICON icon, int side) {
    win::WindowDC screen(nullptr);
    win::UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    const BITMAPINFO header = win::TopDown32BitmapInfo(side, side);
    void* bits = nullptr;
    win::UniqueBitmap target(
        ::CreateDIBSection(screen.get(), &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::SelectGuard select(dc.get(), target.get());
    win::UniqueBrush behind(::CreateSolidBrush(kBehind));
    const RECT all{0, 0, side, side};
    ::FillRect(dc.get(), &all, behind.get());
    ::DrawIconEx(dc.get(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    // The bitmap owns the memory behind bits, so the pixels are copied out before it is released.
    std::vector<uint32_t> result(pixels, pixels + side * side);
    for (uint32_t& pixel : result) {
        // The top byte carries no colour and drawing may leave anything in it, so it is cleared to
        // let pixels compare equal to AsPixel values.
        pixel &= 0x00FFFFFFu;
    }
    return result;
}

// COLORREF has red lowest and the pixels have blue lowest: RGB(1, 2, 3) is 0x00030201 and becomes
// 0x00010203.
constexpr uint32_t AsPixel(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

TEST(CountdownIcon, ABadgeWithTheNumeralAndTransparentCorners) {
    for (int side : {16, 24, 32}) {
        SCOPED_TRACE(side);
        std::vector<std::vector<uint32_t>> pictures;
        for (int seconds : {10, 5, 3, 2, 1}) {
            win::UniqueIcon icon = MakeCountdownIcon(seconds, side);
            ASSERT_TRUE(icon) << seconds;
            const std::vector<uint32_t> drawn = Drawn(icon.get(), side);
            EXPECT_EQ(drawn[0], AsPixel(kBehind));  // a corner, outside the badge
            EXPECT_EQ(drawn[static_cast<size_t>(side * side - 1)], AsPixel(kBehind));
            // The badge shows on the left and right of the middle row, the numeral between.
            const size_t middle = static_cast<size_t>(side / 2) * side;
            // Column 1 of the middle row: at side 16 the row starts at 8 * 16 = 128, so this is
            // pixel 129.
            EXPECT_EQ(drawn[middle + 1], AsPixel(kCountdownBadgeColour)) << seconds;
            EXPECT_NE(std::count(drawn.begin(), drawn.end(), AsPixel(kCountdownNumeralColour)), 0)
                << seconds;
            pictures.push_back(drawn);
        }
        // Each count has a picture of its own.
        for (size_t i = 0; i < pictures.size(); ++i) {
            for (size_t j = i + 1; j < pictures.size(); ++j) {
                EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j;
            }
        }
    }
    // A side of zero gives an empty handle, not an icon.
    EXPECT_FALSE(MakeCountdownIcon(3, 0));
}

}  // namespace
