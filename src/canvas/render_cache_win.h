// The render state of the canvas on Windows, one per drawing surface: the off-screen buffer that
// the paints compose into and that an export of the whole picture reuses. It holds no picture:
// every paint and export names the picture it draws, and the buffer follows the picture's size.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "win32/handles_win.h"

class RenderCache {
public:
    // What the compose buffer may take: a picture up to this size (a 3840 x 2160 screen) gets a
    // buffer of its own size, a bigger one a buffer of its full width and fewer rows.
    static constexpr size_t kComposeBufferBytes = size_t{32} << 20;

    RenderCache() = default;
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;
    ~RenderCache();

    // The rows of the compose buffer for a picture of this size: its height, or fewer for a
    // picture above the byte limit (but never fewer than a few dozen).
    int ComposeRows(int width, int height) const;

    // A 32 bpp ARGB bitmap for composing paints of a picture of this size, the picture's width by
    // ComposeRows(), made on first use and reused by every later paint until it is released or a
    // picture of another size comes; null when it cannot be made.
    Gdiplus::Bitmap* ComposeBuffer(int width, int height);
    // The buffer's pixels, its width per row, top row first; null while there is no buffer.
    uint32_t* ComposeBits() const { return m_bits; }
    // The rows of the buffer there is now; 0 when there is none.
    int BufferRows() const { return m_buffer ? m_rows : 0; }

    // Gives the buffer's memory back while nothing is painted (the editor is hidden); the next
    // paint makes a new one.
    void Release();
    // Changes the byte limit of the compose buffer (and lets the current one go).
    void SetComposeBufferLimit(size_t bytes);
    // The byte limit of a composition buffer, which export strips of their own keep to as well.
    size_t ComposeBufferLimit() const { return m_limit; }

private:
    size_t m_limit = kComposeBufferBytes;
    int m_width = 0;
    int m_rows = 0;
    // A DIB section, zeroed by the system, under the GDI+ view of its pixels.
    win::UniqueBitmap m_bitmap;
    uint32_t* m_bits = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_buffer;
};
