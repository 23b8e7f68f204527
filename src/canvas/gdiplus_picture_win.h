// The captured picture on Windows: a 32 bpp top-down DIB section, seen by GDI+ without a copy,
// and the off-screen buffer the paints compose into (a DIB section too), kept from the first paint
// until it is released.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "canvas/canvas_picture.h"
#include "win32/handles_win.h"

class CGdiplusCanvasPicture final : public ICanvasPicture {
public:
    // Takes a 32 bpp top-down DIB section whose pixels are `bits` and keeps it as it is, without
    // a copy. (The system does not tell a DIB's row order, so the caller vouches for it.) Null
    // for any other bitmap.
    static std::unique_ptr<CGdiplusCanvasPicture> FromTopDownDib(win::UniqueBitmap dib, void* bits);

    CGdiplusCanvasPicture(const CGdiplusCanvasPicture&) = delete;
    CGdiplusCanvasPicture& operator=(const CGdiplusCanvasPicture&) = delete;
    ~CGdiplusCanvasPicture() override;

    int Width() const override { return m_nWidth; }
    int Height() const override { return m_nHeight; }
    // The HBITMAP, still owned by the picture.
    void* NativeHandle() const override { return m_hBitmap.get(); }
    HBITMAP GetBitmap() const { return m_hBitmap.get(); }
    // The DIB's pixels, Width() per row, top row first; the fourth byte of each is not alpha.
    const uint32_t* Pixels() const { return m_pPixels; }

    // The pixels as a GDI+ bitmap without alpha, sharing the DIB's memory.
    Gdiplus::Bitmap* GetImage() const { return m_pImage.get(); }
    // What the compose buffer may take: a picture up to this size (a 3840 x 2160 screen) gets
    // a buffer of its own size, a bigger one a buffer of its full width and fewer rows.
    static constexpr size_t kComposeBufferBytes = size_t{32} << 20;

    // A 32 bpp ARGB bitmap for composing paints, the picture's width by ComposeRows(), made on
    // first use and reused by every later paint until released; null when it cannot be made.
    Gdiplus::Bitmap* GetComposeBuffer() const;
    // The rows of the compose buffer: the picture's height, or fewer for a picture above the
    // byte limit (but never fewer than a few dozen).
    int ComposeRows() const;
    // Changes the byte limit of the compose buffer (and lets the current one go).
    void SetComposeBufferLimit(size_t bytes) const;
    // The DIB section under the compose buffer; null until GetComposeBuffer made it.
    HBITMAP GetComposeBitmap() const { return m_hComposeBitmap.get(); }
    // Its pixels, Width() per row, top row first; null until GetComposeBuffer made it.
    void* GetComposeBits() const { return m_pComposeBits; }
    // Gives the compose buffer's memory back while nothing is painted (the editor is hidden);
    // the next paint makes a new one.
    void ReleaseComposeBuffer() const;

private:
    CGdiplusCanvasPicture() = default;

    int m_nWidth = 0;
    int m_nHeight = 0;
    win::UniqueBitmap m_hBitmap;          // top-down 32 bpp DIB section
    const uint32_t* m_pPixels = nullptr;  // m_hBitmap's
    std::unique_ptr<Gdiplus::Bitmap> m_pImage;
    mutable size_t m_composeLimit = kComposeBufferBytes;
    mutable win::UniqueBitmap m_hComposeBitmap;
    mutable void* m_pComposeBits = nullptr;                     // m_hComposeBitmap's
    mutable std::unique_ptr<Gdiplus::Bitmap> m_pComposeBuffer;  // over m_hComposeBitmap's pixels
};
