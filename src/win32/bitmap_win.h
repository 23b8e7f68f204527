// The one bitmap layout the programs read and write pixels in: 32 bits a pixel, rows from the
// top, so that row y starts at y * width * 4 as GDI+ scan lines do.
#pragma once

#include <windows.h>

namespace win {

inline BITMAPINFO TopDown32BitmapInfo(int width, int height) noexcept {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace win
