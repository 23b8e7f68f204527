/*
 * Scans each row once, alternately skipping outside pixels and measuring inside ones, and emits a
 * rectangle per measured run.
 */
#include "ui/mask_region.h"

#include <cstddef>

namespace {

bool IsOutside(uint32_t pixel) {
    return (pixel & 0x00FFFFFF) == kMaskOutside;
}

}  // namespace

std::vector<Rect> MaskRegionRuns(int width, int height, std::span<const uint32_t> pixels) {
    std::vector<Rect> runs;
    // Dividing avoids an overflow in width * height, and the width test before it rules out a zero
    // divisor.
    if (width <= 0 || height <= 0 ||
        pixels.size() / static_cast<size_t>(width) < static_cast<size_t>(height)) {
        return runs;
    }
    for (int y = 0; y < height; ++y) {
        const auto row = pixels.subspan(static_cast<size_t>(y) * static_cast<size_t>(width),
                                        static_cast<size_t>(width));
        int x = 0;
        while (x < width) {
            while (x < width && IsOutside(row[static_cast<size_t>(x)])) {
                ++x;
            }
            // If only pixels 0 and 4 of five are outside, the run is 1 to 4, right edge exclusive.
            const int start = x;
            while (x < width && !IsOutside(row[static_cast<size_t>(x)])) {
                ++x;
            }
            if (x > start) {
                runs.push_back({start, y, x, y + 1});
            }
        }
    }
    return runs;
}
