// The window region of a bitmap button, from its mask: magenta pixels lie outside the button,
// every other pixel inside.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/geometry.h"

inline constexpr uint32_t kMaskOutside = 0x00FF00FF;  // RGB(255, 0, 255)

// One rectangle one pixel high for each run of inside pixels of a row, rows top to bottom and
// runs left to right; their union is the region. pixels are COLORREF values, row by row (the
// byte above the color is ignored). No runs when pixels holds fewer than width * height values.
std::vector<Rect> MaskRegionRuns(int width, int height, std::span<const uint32_t> pixels);
