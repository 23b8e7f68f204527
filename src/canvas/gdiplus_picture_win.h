// The captured picture on Windows: a 32 bpp top-down DIB section, seen by GDI+ without a copy,
// and the off-screen buffer the paints compose into, kept for as long as the picture lives.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>

#include "canvas/canvas_picture.h"
#include "win32/handles_win.h"

class CGdiplusCanvasPicture final : public ICanvasPicture {
public:
    // Takes the captured bitmap (a device-dependent bitmap or a DIB of any depth) and keeps
    // its pixels as a 32 bpp DIB. Null when the bitmap cannot be read.
    static std::unique_ptr<CGdiplusCanvasPicture> FromBitmap(win::UniqueBitmap bitmap);

    CGdiplusCanvasPicture(const CGdiplusCanvasPicture&) = delete;
    CGdiplusCanvasPicture& operator=(const CGdiplusCanvasPicture&) = delete;
    ~CGdiplusCanvasPicture() override;

    int Width() const override { return m_nWidth; }
    int Height() const override { return m_nHeight; }
    // The HBITMAP, still owned by the picture.
    void* NativeHandle() const override { return m_hBitmap.get(); }
    HBITMAP GetBitmap() const { return m_hBitmap.get(); }

    // The pixels as a GDI+ bitmap without alpha, sharing the DIB's memory.
    Gdiplus::Bitmap* GetImage() const { return m_pImage.get(); }
    // A picture-sized 32 bpp ARGB bitmap for composing paints, made on first use and reused
    // by every later paint; null when it cannot be made.
    Gdiplus::Bitmap* GetComposeBuffer() const;

private:
    CGdiplusCanvasPicture() = default;

    int m_nWidth = 0;
    int m_nHeight = 0;
    win::UniqueBitmap m_hBitmap;  // top-down 32 bpp DIB section
    std::unique_ptr<Gdiplus::Bitmap> m_pImage;
    mutable std::unique_ptr<Gdiplus::Bitmap> m_pComposeBuffer;
};
