// Text laid out black on white, turned into its own colour with the darkness as coverage: the
// platform's text layout draws onto opaque paper, and the result is blended onto the picture as
// an image whose alpha is the ink.
#pragma once

#include <cstddef>
#include <cstdint>

// The paper and the ink of the layout, as 32-bit pixels (0x00RRGGBB).
inline constexpr uint32_t kLayoutPaper = 0x00FFFFFFu;
inline constexpr uint32_t kLayoutInk = 0x00000000u;

// Turns `count` layout pixels into ARGB pixels of the colour `rgb` (its alpha byte ignored):
// paper becomes transparent, ink opaque, and a smoothed edge, whose channels may each hold their
// own coverage (sub-pixel smoothing), the mean of the three.
void LayoutToCoverage(uint32_t* pixels, size_t count, uint32_t rgb);
