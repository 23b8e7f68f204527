// The composed picture leaves the editor: as JPEG into a stream, a file or any byte sink, or as
// a bitmap.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>

#include "canvas/jpeg_writer.h"
#include "win32/handles_win.h"

class Canvas;
class RenderCache;

// JPEG bytes into a COM stream at its position. The stream is grown ahead of the bytes, by
// doubling: a memory stream that grows by each write copies itself each time (Wine's does).
class StreamJpegSink final : public IJpegSink {
public:
    explicit StreamJpegSink(IStream* stream) : m_stream(stream) {}
    bool Write(const uint8_t* bytes, size_t size) override;
    // Cuts the stream back to the end of the bytes written, where it had been grown beyond it.
    void Finish();

private:
    IStream* m_stream;  // borrowed
    bool m_started = false;
    ULONGLONG m_position = 0;  // where the next bytes go
    ULONGLONG m_size = 0;      // the stream's size as this sink left it
    bool m_grown = false;
};

// JPEG bytes into an open file (or device) at its position.
class FileJpegSink final : public IJpegSink {
public:
    explicit FileJpegSink(HANDLE file) : m_file(file) {}
    bool Write(const uint8_t* bytes, size_t size) override;

private:
    HANDLE m_file;  // borrowed
};

// The picture that leaves the editor: the panel's picture cut to the current crop (or whole),
// with every committed item except crops drawn on it at picture scale, anti-aliased. As JPEG it
// is composed in strips of the render cache's compose buffer (or of a strip buffer of its own
// where the crop reaches beyond the picture's sides), each encoded as soon as it is composed:
// nothing of it shows on the screen, as each paint composes its area afresh.
class CanvasExport {
public:
    // Both are borrowed for the object's life.
    CanvasExport(Canvas& panel, RenderCache& cache) : m_panel(panel), m_cache(cache) {}

    // Whether there is a picture to write: a capture and a crop that leaves something of it.
    bool HasOutput() const;

    // Writes the composed picture as JPEG (quality 90, baseline, 4:2:0) into the sink. False
    // when nothing could be written or the composition, the encoder or the sink failed; the
    // sink may then hold the start of a JPEG.
    bool WriteJpeg(IJpegSink& sink);

    // Writes the composed picture as JPEG at the stream's position; false as WriteJpeg.
    bool SaveToStream(IStream* stream);

    // 32 bpp ARGB, the whole output in one bitmap; where the crop reaches beyond the picture
    // the output is transparent. Null without a picture, for an empty crop or when GDI+ fails.
    // Use it before the next paint or a new picture.
    std::unique_ptr<Gdiplus::Bitmap> Compose();

    // The output's size in pixels; false without a picture or for an empty crop.
    bool OutputSize(int& width, int& height) const;

    // Composes the output into the caller's `width` x `height` pixels (the output's size; 32 bpp
    // ARGB, top row first, rows `width` pixels apart), so that a copy kept of the picture costs
    // no composition beside it. Transparent black where the crop reaches beyond the picture.
    bool ComposeTo(uint32_t* pixels, int width, int height);

    // The composed picture as a bitmap compatible with the display, opaque black where the
    // picture has no pixels; null without a picture or for an empty crop.
    win::UniqueBitmap CreateComposedBitmap();

private:
    Canvas& m_panel;
    RenderCache& m_cache;
};
