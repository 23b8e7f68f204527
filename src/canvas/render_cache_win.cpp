#include "canvas/render_cache_win.h"

#include <algorithm>

#include "win32/bitmap_win.h"

RenderCache::~RenderCache() {
    Release();
}

int RenderCache::ComposeRows(int width, int height) const {
    // Enough rows that a strip, less the rows it shares with its neighbours when scaled, still
    // shows a good part of the screen.
    constexpr size_t kFewestRows = 64;
    const size_t rowBytes = static_cast<size_t>(std::max(width, 1)) * 4;
    const size_t rows = std::max(kFewestRows, m_limit / rowBytes);
    return static_cast<int>(std::min(rows, static_cast<size_t>(std::max(height, 0))));
}

Gdiplus::Bitmap* RenderCache::ComposeBuffer(int width, int height) {
    const int rows = ComposeRows(width, height);
    if (m_buffer && (m_width != width || m_rows != rows)) {
        Release();
    }
    if (!m_buffer && width > 0 && rows > 0) {
        BITMAPINFO header = win::TopDown32BitmapInfo(width, rows);
        void* bits = nullptr;
        win::UniqueBitmap dib(
            ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!dib || bits == nullptr) {
            return nullptr;
        }
        auto buffer = std::make_unique<Gdiplus::Bitmap>(
            width, rows, width * 4, PixelFormat32bppARGB, static_cast<BYTE*>(bits));
        if (buffer->GetLastStatus() != Gdiplus::Ok) {
            return nullptr;
        }
        m_width = width;
        m_rows = rows;
        m_bitmap = std::move(dib);
        m_bits = static_cast<uint32_t*>(bits);
        m_buffer = std::move(buffer);
    }
    return m_buffer.get();
}

void RenderCache::Release() {
    // The GDI+ view goes before the memory it looks at.
    m_buffer.reset();
    m_bitmap.reset();
    m_bits = nullptr;
}

void RenderCache::SetComposeBufferLimit(size_t bytes) {
    m_limit = bytes;
    Release();
}
