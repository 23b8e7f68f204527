#include "canvas/gdiplus_picture_win.h"

#include <algorithm>
#include <climits>

#include "win32/bitmap_win.h"

std::unique_ptr<CGdiplusCanvasPicture> CGdiplusCanvasPicture::FromTopDownDib(win::UniqueBitmap dib,
                                                                             void* bits) {
    DIBSECTION section{};
    if (!dib || bits == nullptr ||
        ::GetObjectW(dib.get(), sizeof section, &section) != sizeof section) {
        return nullptr;
    }
    const BITMAP& info = section.dsBm;
    if (info.bmBits != bits || info.bmBitsPixel != 32 || section.dsBmih.biCompression != BI_RGB ||
        info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > INT_MAX / 4 / info.bmHeight ||
        info.bmWidthBytes != info.bmWidth * 4) {
        return nullptr;
    }
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    std::unique_ptr<CGdiplusCanvasPicture> picture(new CGdiplusCanvasPicture);
    picture->m_nWidth = width;
    picture->m_nHeight = height;
    picture->m_hBitmap = std::move(dib);
    picture->m_pPixels = static_cast<const uint32_t*>(bits);
    // Screen captures leave the fourth byte at 0: it is not alpha, so the pixels are read as
    // 32 bpp RGB.
    picture->m_pImage = std::make_unique<Gdiplus::Bitmap>(
        width, height, width * 4, PixelFormat32bppRGB, static_cast<BYTE*>(bits));
    if (picture->m_pImage->GetLastStatus() != Gdiplus::Ok) {
        return nullptr;
    }
    return picture;
}

CGdiplusCanvasPicture::~CGdiplusCanvasPicture() {
    // The GDI+ views go before the memory they look at.
    m_pComposeBuffer.reset();
    m_pImage.reset();
}

void CGdiplusCanvasPicture::ReleaseComposeBuffer() const {
    // The GDI+ view goes before the memory it looks at.
    m_pComposeBuffer.reset();
    m_hComposeBitmap.reset();
    m_pComposeBits = nullptr;
}

int CGdiplusCanvasPicture::ComposeRows() const {
    // Enough rows that a strip, less the rows it shares with its neighbours when scaled, still
    // shows a good part of the screen.
    constexpr size_t kFewestRows = 64;
    const size_t rowBytes = static_cast<size_t>(m_nWidth) * 4;
    const size_t rows = std::max(kFewestRows, m_composeLimit / rowBytes);
    return static_cast<int>(std::min(rows, static_cast<size_t>(m_nHeight)));
}

void CGdiplusCanvasPicture::SetComposeBufferLimit(size_t bytes) const {
    m_composeLimit = bytes;
    ReleaseComposeBuffer();
}

Gdiplus::Bitmap* CGdiplusCanvasPicture::GetComposeBuffer() const {
    if (!m_pComposeBuffer) {
        // A DIB section, so that a paint at actual size can copy the composed area to the
        // screen with one BitBlt.
        const int rows = ComposeRows();
        BITMAPINFO header = win::TopDown32BitmapInfo(m_nWidth, rows);
        void* bits = nullptr;
        win::UniqueBitmap dib(
            ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!dib || bits == nullptr) {
            return nullptr;
        }
        auto buffer = std::make_unique<Gdiplus::Bitmap>(
            m_nWidth, rows, m_nWidth * 4, PixelFormat32bppARGB, static_cast<BYTE*>(bits));
        if (buffer->GetLastStatus() != Gdiplus::Ok) {
            return nullptr;
        }
        m_hComposeBitmap = std::move(dib);
        m_pComposeBits = bits;
        m_pComposeBuffer = std::move(buffer);
    }
    return m_pComposeBuffer.get();
}
