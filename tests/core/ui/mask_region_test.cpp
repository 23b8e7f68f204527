/*
 * Checks how a row-major list of 32-bit mask pixels turns into rectangles one pixel high that
 * cover everything except magenta. The right and bottom edges are exclusive, and runs come top to
 * bottom, left to right within a row. The tests compare the whole list, so a change in that order
 * fails them too.
 */
#include "ui/mask_region.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ui/geometry_print.h"

namespace {

constexpr uint32_t M = kMaskOutside;
constexpr uint32_t B = 0x00000000;  // black: inside
constexpr uint32_t W = 0x00FFFFFF;  // white: inside too, only magenta is outside

using Runs = std::vector<Rect>;

TEST(MaskRegion, MagentaPunchesHolesIntoRows) {
    const std::vector<uint32_t> mask = {
        M, B, B, M, W,  //
        B, M, M, M, M,  //
        M, M, M, M, M,  //
        B, W, B, W, B,  //
    };
    EXPECT_EQ(MaskRegionRuns(5, 4, mask), (Runs{
                                              {1, 0, 3, 1},
                                              {4, 0, 5, 1},  // the last column stays inside
                                              {0, 1, 1, 2},
                                              {0, 3, 5, 4},
                                          }));
}

TEST(MaskRegion, RunsDoNotContinueIntoTheNextRow) {
    const std::vector<uint32_t> mask = {
        M, B,  //
        B, M,  //
    };
    // The two black pixels are neighbours in memory, at indexes 1 and 2, but lie in different
    // rows.
    EXPECT_EQ(MaskRegionRuns(2, 2, mask), (Runs{{1, 0, 2, 1}, {0, 1, 1, 2}}));
}

TEST(MaskRegion, WithoutMagentaEveryRowIsFull) {
    const std::vector<uint32_t> mask(3 * 2, B);
    EXPECT_EQ(MaskRegionRuns(3, 2, mask), (Runs{{0, 0, 3, 1}, {0, 1, 3, 2}}));
}

TEST(MaskRegion, AllMagentaGivesNoRuns) {
    const std::vector<uint32_t> mask(4 * 3, M);
    EXPECT_TRUE(MaskRegionRuns(4, 3, mask).empty());
}

TEST(MaskRegion, OnlyTheColorBytesCount) {
    // A pixel read with its unused top byte set is still magenta; near-magenta is not.
    const std::vector<uint32_t> mask = {0xFF000000 | M, 0x00FE00FF, 0x00FF01FF};
    // The two near-magenta pixels join into one run over columns 1 and 2.
    EXPECT_EQ(MaskRegionRuns(3, 1, mask), (Runs{{1, 0, 3, 1}}));
}

TEST(MaskRegion, TooFewPixelsGiveNoRuns) {
    // 3 x 2 needs six pixels. With five, even the complete first row gives no run.
    const std::vector<uint32_t> mask(5, B);
    EXPECT_TRUE(MaskRegionRuns(3, 2, mask).empty());
    EXPECT_TRUE(MaskRegionRuns(0, 2, mask).empty());
}

}  // namespace
