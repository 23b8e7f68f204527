// The captured picture on Windows: a 32 bpp top-down DIB section, kept as it is, its pixels the
// picture's pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "canvas/canvas_picture.h"
#include "win32/handles_win.h"

class DibPicture final : public ICanvasPicture {
public:
    // Takes a 32 bpp top-down DIB section whose pixels are `bits` and keeps it as it is, without
    // a copy. (The system does not tell a DIB's row order, so the caller vouches for it.) Null
    // for any other bitmap. `scale` is the display scale of the screen it shows.
    static std::unique_ptr<DibPicture> FromTopDownDib(win::UniqueBitmap dib, void* bits,
                                                      float scale = 1.0f);

    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    const uint32_t* Pixels() const override { return m_pixels; }
    float Scale() const override { return m_scale; }

private:
    DibPicture() = default;

    int m_width = 0;
    int m_height = 0;
    win::UniqueBitmap m_bitmap;          // top-down 32 bpp DIB section
    const uint32_t* m_pixels = nullptr;  // m_bitmap's
    float m_scale = 1.0f;
};
