#include "canvas/gdiplus_picture_win.h"

#include <climits>

std::unique_ptr<CGdiplusCanvasPicture> CGdiplusCanvasPicture::FromBitmap(win::UniqueBitmap bitmap) {
    BITMAP info{};
    if (!bitmap || ::GetObjectW(bitmap.get(), sizeof info, &info) != sizeof info ||
        info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > INT_MAX / 4 / info.bmHeight) {
        return nullptr;
    }
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;  // top-down, like GDI+ scan lines
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    win::UniqueBitmap dib(::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || bits == nullptr) {
        return nullptr;
    }
    {
        win::WindowDC screen(nullptr);
        if (!screen || ::GetDIBits(screen.get(), bitmap.get(), 0, info.bmHeight, bits, &header,
                                   DIB_RGB_COLORS) != info.bmHeight) {
            return nullptr;
        }
    }
    std::unique_ptr<CGdiplusCanvasPicture> picture(new CGdiplusCanvasPicture);
    picture->m_nWidth = info.bmWidth;
    picture->m_nHeight = info.bmHeight;
    picture->m_hBitmap = std::move(dib);
    // Screen captures leave the fourth byte at 0: it is not alpha, so the pixels are read as
    // 32 bpp RGB.
    picture->m_pImage =
        std::make_unique<Gdiplus::Bitmap>(info.bmWidth, info.bmHeight, info.bmWidth * 4,
                                          PixelFormat32bppRGB, static_cast<BYTE*>(bits));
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

Gdiplus::Bitmap* CGdiplusCanvasPicture::GetComposeBuffer() const {
    if (!m_pComposeBuffer) {
        auto buffer = std::make_unique<Gdiplus::Bitmap>(m_nWidth, m_nHeight, PixelFormat32bppARGB);
        if (buffer->GetLastStatus() != Gdiplus::Ok) {
            return nullptr;
        }
        m_pComposeBuffer = std::move(buffer);
    }
    return m_pComposeBuffer.get();
}
