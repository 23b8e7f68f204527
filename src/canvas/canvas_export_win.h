// The composed picture leaves the editor: as JPEG into a stream or a file, or as a bitmap.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <string>

#include "win32/handles_win.h"

class CCanvasPanel;

// The quality every JPEG of the program is written with.
inline constexpr LONG kJpegQuality = 90;

// The JPEG encoder and the one parameter every JPEG is written with: quality, one long value.
class JpegEncoder {
public:
    JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    bool Found() const { return m_found; }
    const CLSID& Clsid() const { return m_clsid; }
    const Gdiplus::EncoderParameters& Parameters() const { return m_parameters; }

private:
    bool m_found = false;
    CLSID m_clsid{};
    LONG m_quality = kJpegQuality;
    Gdiplus::EncoderParameters m_parameters{};
};

// Index of the first installed image encoder whose MIME type is exactly mimeType, with its
// CLSID copied out; -1 when there is none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);

// Writes the composed picture as JPEG at the stream's position. False when nothing could be
// written (no picture, an empty crop, no JPEG encoder, a failing encoder).
bool SaveToStream(CCanvasPanel& panel, IStream* stream);

// Creates or overwrites the file with the composed picture as JPEG. False when the file could
// not be written, and then no file that was cut short is left; the caller tells the user.
bool SaveToFile(CCanvasPanel& panel, const std::wstring& path);

// The composed picture as a bitmap compatible with the display, opaque black where the picture
// has no pixels; null without a picture or for an empty crop.
win::UniqueBitmap CreateComposedBitmap(CCanvasPanel& panel);
