// The display's scale and what it makes of the program's pixel numbers and pictures. Windows
// gives each monitor a DPI (96 at 100 %); every picture of the program is drawn for the scales
// of kImageScales, and a window is laid out for the scale whose pictures it shows, so that
// pictures and the gaps around them always agree and no picture is ever stretched.
#pragma once

inline constexpr int kDefaultDpi = 96;
inline constexpr int kFullScale = 100;  // percent

// The scales the pictures are drawn for, in percent; the image generator draws the same list.
inline constexpr int kImageScales[] = {100, 125, 150, 175, 200};
// A scaled picture's resource id is its 100 % id plus this step times the scale's place in
// kImageScales.
inline constexpr int kScaledImageIdStep = 1000;

// The scale, in percent, of the pictures for a monitor of this DPI: the smallest scale of
// kImageScales at or above the DPI's own scale, the largest above 200 %. A DPI of 0 or less
// (unknown) is taken as 96.
int ImageScaleForDpi(int dpi);

// The resource id of a picture drawn for one of kImageScales; an id of 0 (none) stays 0.
int ScaledImageId(int id, int scalePercent);

// A length in pixels of 100 % at the scale, halves away from zero (as MulDiv rounds).
int ScalePixels(int pixels, int scalePercent);

// The factor of the monitor's DPI (1.5 at 144 DPI), which annotations are multiplied by.
double DpiFactor(int dpi);
