#include "canvas/text_coverage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TextCoverage, PaperIsClearInkOpaqueAndEdgesTheMeanOfTheirChannels) {
    std::vector<uint32_t> pixels = {
        kLayoutPaper, kLayoutInk,
        0x00808080u,  // a grey edge
        0x00FF0000u,  // sub-pixel smoothing: only one channel is paper
        0xFF000000u,  // a stray alpha byte on ink changes nothing
        0x00010202u,  // a mean that does not divide evenly: the darkness rounds down
    };
    // The colour's own alpha byte is not the text's.
    LayoutToCoverage(pixels.data(), pixels.size(), 0x7F123456u);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{
                          0x00123456u,
                          0xFF123456u,
                          0x7F123456u,
                          0xAA123456u,
                          0xFF123456u,
                          0xFE123456u,
                      }));
}

}  // namespace
