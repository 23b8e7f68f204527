// The captured picture the canvas annotates: its size and its pixels, which the platform owns.
#pragma once

#include <cstdint>

class ICanvasPicture {
public:
    virtual ~ICanvasPicture() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Width() pixels a row, Height() rows, top row first, each 0x00RRGGBB: the fourth byte is
    // not alpha (a screen capture leaves it at 0), every pixel is opaque.
    virtual const uint32_t* Pixels() const = 0;
    // The display scale of the screen the picture came from (1.5 for a screen at 150 %).
    // Annotations keep their look relative to the picture: their widths, heads, handles, hit
    // tolerances and the text's font are multiplied by it.
    virtual float Scale() const { return 1.0f; }
};
