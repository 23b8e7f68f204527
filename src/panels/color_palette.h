// The twelve fixed drawing colours of the colour panel and the colour a run starts with.
#pragma once

#include <array>
#include <cstdint>

struct PaletteSwatch {
    int controlId;
    uint32_t color;  // COLORREF: red in the low byte
};

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

inline constexpr uint32_t kInitialDrawingColor = Rgb(255, 0, 10);

// In the panel's order: the first row left to right, then the second.
inline constexpr std::array<PaletteSwatch, 12> kPalette{{
    {1035, Rgb(255, 0, 10)},    // red
    {1036, Rgb(153, 0, 47)},    // burgundy
    {1037, Rgb(255, 126, 0)},   // orange
    {1046, Rgb(255, 194, 14)},  // amber
    {1038, Rgb(255, 242, 0)},   // yellow
    {1039, Rgb(0, 0, 0)},       // black
    {1040, Rgb(168, 231, 29)},  // lime
    {1041, Rgb(9, 120, 0)},     // green
    {1042, Rgb(0, 183, 240)},   // sky blue
    {1043, Rgb(0, 32, 234)},    // blue
    {1044, Rgb(46, 54, 153)},   // indigo
    {1045, Rgb(255, 255, 255)}, // white
}};
