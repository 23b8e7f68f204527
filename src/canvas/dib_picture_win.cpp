/*
 * Takes over an existing DIB section as the canvas picture, accepting it only when bitmap and
 * pixel pointer belong together.
 */
#include "canvas/dib_picture_win.h"

#include <climits>

std::unique_ptr<DibPicture> DibPicture::FromTopDownDib(win::UniqueBitmap dib, void* bits,
                                                       float scale) {
    DIBSECTION section{};
    if (!dib || bits == nullptr ||
        ::GetObjectW(dib.get(), sizeof section, &section) != sizeof section) {
        return nullptr;
    }
    const BITMAP& info = section.dsBm;
    // Positive sizes are checked before the division, which keeps the byte count within an int: at
    // height 1000, widths up to 536870 pass.
    if (info.bmBits != bits || info.bmBitsPixel != 32 || section.dsBmih.biCompression != BI_RGB ||
        info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > INT_MAX / 4 / info.bmHeight ||
        info.bmWidthBytes != info.bmWidth * 4) {
        return nullptr;
    }
    std::unique_ptr<DibPicture> picture(new DibPicture);
    picture->m_width = info.bmWidth;
    picture->m_height = info.bmHeight;
    picture->m_bitmap = std::move(dib);
    // Stays valid because the picture now owns the bitmap.
    picture->m_pixels = static_cast<const uint32_t*>(bits);
    picture->m_scale = scale > 0.0f ? scale : 1.0f;
    return picture;
}
