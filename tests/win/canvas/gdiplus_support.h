// Helpers of the GDI+ tests: a GDI+ session for the test program, pictures of known pixels and
// pixel reads.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/dib_picture_win.h"
#include "win32/bitmap_win.h"
#include "win32/gdiplus_session_win.h"

namespace canvas_win_test {

// GDI+ stays up until the test program ends.
inline bool EnsureGdiplus() {
    static win::GdiplusSession session;
    return static_cast<bool>(session);
}

// A 32 bpp picture whose pixel (x, y) is pixel(x, y), as 0x00RRGGBB.
inline std::unique_ptr<DibPicture> MakePicture(int width, int height,
                                               const std::function<uint32_t(int, int)>& pixel) {
    const BITMAPINFO header = win::TopDown32BitmapInfo(width, height);
    void* bits = nullptr;
    win::UniqueBitmap dib(::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    auto* row = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[y * width + x] = pixel(x, y) & 0x00FFFFFFu;  // alpha 0, as a capture has it
        }
    }
    return DibPicture::FromTopDownDib(std::move(dib), bits);
}

inline std::unique_ptr<DibPicture> MakeSolidPicture(int width, int height, uint32_t rgb) {
    return MakePicture(width, height, [rgb](int, int) { return rgb; });
}

inline uint32_t PixelAt(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color color;
    bitmap.GetPixel(x, y, &color);
    return color.GetValue();
}

// A screen-like target for presenting: a 32 bpp DIB selected into a memory DC.
class MemoryTarget {
public:
    MemoryTarget(int width, int height, uint32_t fill) : m_width(width), m_height(height) {
        const BITMAPINFO header = win::TopDown32BitmapInfo(width, height);
        void* bits = nullptr;
        m_bitmap.reset(::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_bits = static_cast<uint32_t*>(bits);
        for (int i = 0; i < width * height; ++i) {
            m_bits[i] = fill;
        }
        m_dc.reset(::CreateCompatibleDC(nullptr));
        m_oldBitmap = ::SelectObject(m_dc.get(), m_bitmap.get());
    }
    MemoryTarget(const MemoryTarget&) = delete;
    MemoryTarget& operator=(const MemoryTarget&) = delete;
    ~MemoryTarget() { ::SelectObject(m_dc.get(), m_oldBitmap); }

    HDC Dc() const { return m_dc.get(); }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const {
        ::GdiFlush();
        return m_bits[y * m_width + x] & 0x00FFFFFFu;
    }
    // Every pixel as 0x00RRGGBB, row by row.
    std::vector<uint32_t> Pixels() const {
        ::GdiFlush();
        const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
        std::vector<uint32_t> pixels(m_bits, m_bits + count);
        for (uint32_t& pixel : pixels) {
            pixel &= 0x00FFFFFFu;
        }
        return pixels;
    }

private:
    int m_width;
    int m_height;
    win::UniqueBitmap m_bitmap;
    win::UniqueMemoryDC m_dc;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
};

inline int Channel(uint32_t color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// Whether two colors differ by at most `tolerance` in every channel, alpha included.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

inline std::string HexColor(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", color);
    return text;
}

}  // namespace canvas_win_test
