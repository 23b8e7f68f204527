/*
 * Rewrites each layout pixel in place, with its darkness in the alpha byte above one fixed color.
 */
#include "canvas/text_coverage.h"

namespace {

constexpr uint32_t kChannel = 0xFFu;
constexpr uint32_t kColorBits = 0x00FFFFFFu;
constexpr int kChannels = 3;

}  // namespace

void LayoutToCoverage(uint32_t* pixels, size_t count, uint32_t rgb) {
    const uint32_t color = rgb & kColorBits;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        // Channels of 0, 128 and 255 have the mean 127, rounded down, which gives a coverage of
        // 128.
        const uint32_t coverage =
            kChannel -
            ((p & kChannel) + ((p >> 8) & kChannel) + ((p >> 16) & kChannel)) / kChannels;
        pixels[i] = coverage << 24 | color;
    }
}
