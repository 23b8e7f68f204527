// The twelve fixed drawing colours of the colour panel and the colour a run starts with.
#pragma once

#include <windows.h>

#include <array>

#include "resources/resource.h"

struct PaletteSwatch {
    int controlId;
    COLORREF color;
};

inline constexpr COLORREF kInitialDrawingColor = RGB(255, 0, 10);

// In the panel's order: the first row left to right, then the second.
inline constexpr std::array<PaletteSwatch, 12> kPalette{{
    {IDC_SWATCH_RED, RGB(255, 0, 10)},
    {IDC_SWATCH_BURGUNDY, RGB(153, 0, 47)},
    {IDC_SWATCH_ORANGE, RGB(255, 126, 0)},
    {IDC_SWATCH_AMBER, RGB(255, 194, 14)},
    {IDC_SWATCH_YELLOW, RGB(255, 242, 0)},
    {IDC_SWATCH_BLACK, RGB(0, 0, 0)},
    {IDC_SWATCH_LIME, RGB(168, 231, 29)},
    {IDC_SWATCH_GREEN, RGB(9, 120, 0)},
    {IDC_SWATCH_SKY_BLUE, RGB(0, 183, 240)},
    {IDC_SWATCH_BLUE, RGB(0, 32, 234)},
    {IDC_SWATCH_INDIGO, RGB(46, 54, 153)},
    {IDC_SWATCH_WHITE, RGB(255, 255, 255)},
}};
