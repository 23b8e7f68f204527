// The composed picture leaves the editor: as JPEG into a stream or a file, or as a bitmap.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>

#include "win32/handles_win.h"

class CCanvasPanel;
class CRenderCache;

// The quality every JPEG of the program is written with.
inline constexpr LONG kJpegQuality = 90;

// The JPEG encoder and the one parameter every JPEG is written with: quality, one long value.
class CJpegEncoder {
public:
    CJpegEncoder();
    CJpegEncoder(const CJpegEncoder&) = delete;
    CJpegEncoder& operator=(const CJpegEncoder&) = delete;

    bool Found() const { return m_bFound; }
    const CLSID& Clsid() const { return m_clsid; }
    const Gdiplus::EncoderParameters& Parameters() const { return m_parameters; }

private:
    bool m_bFound = false;
    CLSID m_clsid{};
    LONG m_nQuality = kJpegQuality;
    Gdiplus::EncoderParameters m_parameters{};
};

// Index of the first installed image encoder whose MIME type is exactly mimeType, with its
// CLSID copied out; -1 when there is none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);

// The picture that leaves the editor: the panel's picture cut to the current crop (or whole),
// with every committed item except crops drawn on it at picture scale, anti-aliased. An export
// of the whole picture is composed in the render cache's compose buffer where that holds the
// whole picture: no fresh picture-sized bitmap to fault in, and nothing of it shows on the
// screen, as each paint composes its area afresh.
class CCanvasExport {
public:
    // Both are borrowed for the object's life.
    CCanvasExport(CCanvasPanel& panel, CRenderCache& cache) : m_panel(panel), m_cache(cache) {}

    // 32 bpp ARGB; where the crop reaches beyond the picture the output is transparent. Null
    // without a picture, for an empty crop or when GDI+ fails. Use it before the next paint or
    // a new picture.
    std::unique_ptr<Gdiplus::Bitmap> Compose();

    // Writes the composed picture as JPEG at the stream's position. False when nothing could
    // be written (no picture, an empty crop, no JPEG encoder, a failing encoder).
    bool SaveToStream(IStream* stream);

    // The composed picture as a bitmap compatible with the display, opaque black where the
    // picture has no pixels; null without a picture or for an empty crop.
    win::UniqueBitmap CreateComposedBitmap();

private:
    CCanvasPanel& m_panel;
    CRenderCache& m_cache;
};
