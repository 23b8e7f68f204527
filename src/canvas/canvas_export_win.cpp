#include "canvas/canvas_export_win.h"

#include "win32/trace_win.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/picture_export.h"
#include "canvas/render_cache_win.h"

namespace {

// The fewest rows a strip of its own holds, whatever the byte limit.
constexpr int kFewestStripRows = 64;

// The memory of a 32 bpp ARGB bitmap the composition draws into: its pixel (0, 0), and the
// bytes from one row to the next.
struct ComposedPixels {
    const uint8_t* first = nullptr;
    size_t stride = 0;
};

// Draws the export scene onto a 32 bpp ARGB bitmap whose pixel (0, 0) holds the picture point
// `origin`, within the picture rectangle `area`. Items are cut at the picture's edge; past it
// the bitmap keeps what it held (cleared: transparent black). False when GDI+ fails, and when a
// redaction's box does not hold its colour alone in the composed pixels (its fill failed):
// then what was composed must not leave the program.
bool ComposeInto(Canvas& panel, Gdiplus::Bitmap& bitmap, const ComposedPixels& pixels, Point origin,
                 const Rect& area) {
    const ICanvasPicture* picture = panel.GetPicture();
    if (picture == nullptr) {
        return false;
    }
    Gdiplus::Graphics graphics(&bitmap);
    if (graphics.GetLastStatus() != Gdiplus::Ok) {
        return false;
    }
    const Rect clip = IntersectRect(area, {0, 0, picture->Width(), picture->Height()});
    // The clip in bitmap pixels, before the shift to picture coordinates.
    graphics.SetClip(
        Gdiplus::Rect(clip.left - origin.x, clip.top - origin.y, clip.Width(), clip.Height()));
    graphics.TranslateTransform(static_cast<float>(-origin.x), static_cast<float>(-origin.y));
    const RasterTarget target{&bitmap, origin, clip};
    GdiplusPainter painter(graphics, true, target);
    // A GDI+ fill reports nothing to its caller: the pixels it left are the only answer.
    const RedactionCheck boxHolds = [&](const Rect& box, uint32_t argb) {
        graphics.Flush(Gdiplus::FlushIntentionSync);
        const Rect part = IntersectRect(box, clip);
        for (int y = part.top; y < part.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                pixels.first + static_cast<size_t>(y - origin.y) * pixels.stride);
            for (int x = part.left; x < part.right; ++x) {
                if (row[x - origin.x] != argb) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!panel.DrawExportScene(painter, boxHolds)) {
        return false;
    }
    graphics.Flush(Gdiplus::FlushIntentionSync);
    return true;
}

// A bitmap over memory of its own, so that the composition can read back what it drew.
class OwnPixelsBitmap final : public Gdiplus::Bitmap {
public:
    OwnPixelsBitmap(int width, int height, std::vector<uint32_t>&& pixels)
        : Gdiplus::Bitmap(width, height, width * 4, PixelFormat32bppARGB,
                          reinterpret_cast<BYTE*>(pixels.data())),
          m_pixels(std::move(pixels)),
          m_width(width) {}
    ComposedPixels Pixels() const {
        return {reinterpret_cast<const uint8_t*>(m_pixels.data()),
                static_cast<size_t>(m_width) * 4};
    }

private:
    std::vector<uint32_t> m_pixels;
    int m_width;  // moved, not copied: the bitmap's memory stays where it is
};

// The strips of a JPEG export. An output that lies within the picture's columns is composed in
// the render cache's compose buffer, whose memory the paints have already touched; a crop that
// reaches beyond the picture's sides gets a strip buffer of its own, as wide as the output.
class ExportStrips final : public IExportStrips {
public:
    ExportStrips(Canvas& panel, RenderCache& cache, const Rect& output)
        : m_panel(panel), m_cache(cache) {
        const ICanvasPicture* picture = panel.GetPicture();
        m_pictureWidth = picture != nullptr ? picture->Width() : 0;
        m_pictureHeight = picture != nullptr ? picture->Height() : 0;
        m_inCache = output.left >= 0 && output.right <= m_pictureWidth;
    }

    int MaxStripRows(int width, int height) const override {
        if (m_inCache) {
            return m_cache.ComposeRows(m_pictureWidth, m_pictureHeight);
        }
        const size_t rowBytes = static_cast<size_t>(std::max(width, 1)) * 4;
        const size_t rows =
            std::max<size_t>(kFewestStripRows, m_cache.ComposeBufferLimit() / rowBytes);
        return static_cast<int>(std::min(rows, static_cast<size_t>(std::max(height, 1))));
    }

    const uint8_t* ComposeStrip(const Rect& strip, size_t& stride) override {
        const int rows = strip.Height();
        if (m_inCache) {
            Gdiplus::Bitmap* buffer = m_cache.ComposeBuffer(m_pictureWidth, m_pictureHeight);
            if (buffer == nullptr || rows > m_cache.BufferRows()) {
                return nullptr;
            }
            stride = static_cast<size_t>(m_pictureWidth) * 4;
            auto* first = reinterpret_cast<uint8_t*>(m_cache.ComposeBits()) +
                          static_cast<size_t>(strip.left) * 4;
            // The buffer is reused: what a paint left there must not show through.
            for (int y = 0; y < rows; ++y) {
                std::memset(first + static_cast<size_t>(y) * stride, 0,
                            static_cast<size_t>(strip.Width()) * 4);
            }
            const ComposedPixels pixels{reinterpret_cast<const uint8_t*>(m_cache.ComposeBits()),
                                        stride};
            return ComposeInto(m_panel, *buffer, pixels, {0, strip.top}, strip) ? first : nullptr;
        }
        const int width = strip.Width();
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(rows);
        if (m_own.size() < pixels) {
            m_own.assign(pixels, 0);
        } else {
            std::fill(m_own.begin(), m_own.begin() + static_cast<ptrdiff_t>(pixels), 0u);
        }
        Gdiplus::Bitmap bitmap(width, rows, width * 4, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(m_own.data()));
        stride = static_cast<size_t>(width) * 4;
        const ComposedPixels composed{reinterpret_cast<const uint8_t*>(m_own.data()), stride};
        if (bitmap.GetLastStatus() != Gdiplus::Ok ||
            !ComposeInto(m_panel, bitmap, composed, strip.TopLeft(), strip)) {
            return nullptr;
        }
        return reinterpret_cast<const uint8_t*>(m_own.data());
    }

private:
    Canvas& m_panel;
    RenderCache& m_cache;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    bool m_inCache = false;
    std::vector<uint32_t> m_own;
};

}  // namespace

bool StreamJpegSink::Write(const uint8_t* bytes, size_t size) {
    if (m_stream == nullptr || size > MAXDWORD) {
        return false;
    }
    if (!m_started) {
        m_started = true;
        ULARGE_INTEGER position{};
        STATSTG stat{};
        if (SUCCEEDED(m_stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position)) &&
            SUCCEEDED(m_stream->Stat(&stat, STATFLAG_NONAME))) {
            m_position = position.QuadPart;
            m_size = stat.cbSize.QuadPart;
        }
    }
    const ULONGLONG needed = m_position + size;
    if (needed > m_size) {
        // A stream that cannot be sized takes the bytes as they come.
        ULARGE_INTEGER grown{};
        grown.QuadPart = std::max<ULONGLONG>(needed, 2 * m_size + 64 * 1024);
        if (SUCCEEDED(m_stream->SetSize(grown))) {
            m_size = grown.QuadPart;
            m_grown = true;
        }
    }
    ULONG written = 0;
    if (FAILED(m_stream->Write(bytes, static_cast<ULONG>(size), &written)) || written != size) {
        return false;
    }
    m_position += size;
    m_size = std::max(m_size, m_position);
    return true;
}

void StreamJpegSink::Finish() {
    if (m_grown && m_size > m_position) {
        ULARGE_INTEGER end{};
        end.QuadPart = m_position;
        m_stream->SetSize(end);
        m_size = m_position;
    }
}

bool FileJpegSink::Write(const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
        DWORD written = 0;
        if (!::WriteFile(m_file, bytes, part, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool CanvasExport::HasOutput() const {
    Rect output;
    return m_panel.GetExportRect(output) && !output.IsEmpty();
}

bool CanvasExport::WriteJpeg(IJpegSink& sink) {
    Rect output;
    if (!m_panel.GetExportRect(output) || output.IsEmpty()) {
        return false;
    }
    trace::Mark("export");
    ExportStrips strips(m_panel, m_cache, output);
    const bool written = WriteExportJpeg(output, strips, sink) == ExportResult::Written;
    trace::MarkEnd("exported");
    return written;
}

bool CanvasExport::SaveToStream(IStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    StreamJpegSink sink(stream);
    const bool written = WriteJpeg(sink);
    // Also after a failure: the caller sees no bytes that were never written.
    sink.Finish();
    return written;
}

std::unique_ptr<Gdiplus::Bitmap> CanvasExport::Compose() {
    Rect output;
    const ICanvasPicture* picture = m_panel.GetPicture();
    if (picture == nullptr || !m_panel.GetExportRect(output) || output.IsEmpty()) {
        return nullptr;
    }
    const int width = picture->Width();
    const int height = picture->Height();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    ComposedPixels pixels;
    // The whole picture goes into the compose buffer where that holds all of it: the paints
    // have already touched that memory, and the picture covers all of it, so nothing of an
    // earlier paint is left.
    if (output.left == 0 && output.top == 0 && output.right == width && output.bottom == height &&
        m_cache.ComposeRows(width, height) == height &&
        m_cache.ComposeBuffer(width, height) != nullptr) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppARGB,
                                                   reinterpret_cast<BYTE*>(m_cache.ComposeBits()));
        pixels = {reinterpret_cast<const uint8_t*>(m_cache.ComposeBits()),
                  static_cast<size_t>(width) * 4};
    } else {
        std::vector<uint32_t> memory(static_cast<size_t>(output.Width()) *
                                     static_cast<size_t>(output.Height()));
        auto own =
            std::make_unique<OwnPixelsBitmap>(output.Width(), output.Height(), std::move(memory));
        pixels = own->Pixels();
        bitmap = std::move(own);
    }
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        !ComposeInto(m_panel, *bitmap, pixels, output.TopLeft(), output)) {
        return nullptr;
    }
    return bitmap;
}

bool CanvasExport::OutputSize(int& width, int& height) const {
    Rect output;
    if (m_panel.GetPicture() == nullptr || !m_panel.GetExportRect(output) || output.IsEmpty()) {
        return false;
    }
    width = output.Width();
    height = output.Height();
    return true;
}

bool CanvasExport::ComposeTo(uint32_t* pixels, int width, int height) {
    Rect output;
    if (pixels == nullptr || m_panel.GetPicture() == nullptr || !m_panel.GetExportRect(output) ||
        output.IsEmpty() || output.Width() != width || output.Height() != height) {
        return false;
    }
    std::memset(pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(pixels));
    const ComposedPixels composed{reinterpret_cast<const uint8_t*>(pixels),
                                  static_cast<size_t>(width) * 4};
    return bitmap.GetLastStatus() == Gdiplus::Ok &&
           ComposeInto(m_panel, bitmap, composed, output.TopLeft(), output);
}

win::UniqueBitmap CanvasExport::CreateComposedBitmap() {
    HBITMAP dib = nullptr;
    {
        std::unique_ptr<Gdiplus::Bitmap> output = Compose();
        if (!output) {
            return {};
        }
        // Black where the crop reaches beyond the picture.
        const Gdiplus::Color background(Gdiplus::Color::Black);
        if (output->GetHBITMAP(background, &dib) != Gdiplus::Ok || dib == nullptr) {
            return {};
        }
        // The composed picture goes before the copy is made: on a large screen each of them is
        // as big as the capture itself.
    }
    win::UniqueBitmap section(dib);
    // A plain copy: a bitmap compatible with the display, as the clipboard's users expect.
    return win::UniqueBitmap(
        static_cast<HBITMAP>(::CopyImage(section.get(), IMAGE_BITMAP, 0, 0, 0)));
}
