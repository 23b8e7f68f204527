// The clipboard's device-independent bitmaps, read back by the system's own DIB reader: rows of
// every width padding can touch, bottom-up order, and colours exactly; version 5 opaque.
#include "sharing/clipboard_picture_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The system's reading of a packed DIB (header, then pixels) as top-down 32-bit pixels, alpha
// byte cleared.
std::vector<uint32_t> ReadBySystem(HGLOBAL block, int width, int height) {
    std::vector<uint32_t> read(static_cast<size_t>(width) * height, 0xDEADBEEF);
    const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(block));
    const auto* header = reinterpret_cast<const BITMAPINFO*>(bytes);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &header->bmiHeader, CBM_INIT,
                                      bytes + header->bmiHeader.biSize, header, DIB_RGB_COLORS);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = width;
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    EXPECT_EQ(::GetDIBits(screen, bitmap, 0, height, read.data(), &request, DIB_RGB_COLORS),
              height);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    ::GlobalUnlock(block);
    for (uint32_t& pixel : read) {
        pixel &= 0xFFFFFF;
    }
    return read;
}

TEST(ClipboardFormats, DibsHoldThePictureAtEveryRowPadding) {
    for (int width : {1, 2, 3, 4, 5, 7}) {
        const int height = 3;
        std::vector<uint32_t> pixels;
        for (int i = 0; i < width * height; ++i) {
            // A distinct colour per pixel, the unused byte left as the composition leaves it.
            pixels.push_back(static_cast<uint32_t>(0x00102030 + i * 0x00070B0D));
        }
        std::vector<uint32_t> expected = pixels;
        for (uint32_t& pixel : expected) {
            pixel &= 0xFFFFFF;
        }

        HGLOBAL dib = CreateDib24(pixels.data(), width, height);
        ASSERT_NE(dib, nullptr);
        const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(::GlobalSize(dib), sizeof(BITMAPINFOHEADER) + rowBytes * height) << width;
        EXPECT_EQ(ReadBySystem(dib, width, height), expected) << "24-bit, width " << width;
        ::GlobalFree(dib);

        HGLOBAL v5 = CreateDibV5(pixels.data(), width, height);
        ASSERT_NE(v5, nullptr);
        EXPECT_EQ(::GlobalSize(v5), sizeof(BITMAPV5HEADER) + 4u * width * height) << width;
        {
            const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(v5));
            const auto* header = reinterpret_cast<const BITMAPV5HEADER*>(bytes);
            EXPECT_EQ(header->bV5AlphaMask, 0xFF000000u);
            const auto* rows = reinterpret_cast<const uint32_t*>(bytes + sizeof(BITMAPV5HEADER));
            for (int i = 0; i < width * height; ++i) {
                EXPECT_EQ(rows[i] >> 24, 0xFFu) << "opaque, width " << width;
            }
            ::GlobalUnlock(v5);
        }
        EXPECT_EQ(ReadBySystem(v5, width, height), expected) << "version 5, width " << width;
        ::GlobalFree(v5);
    }
}

}  // namespace
