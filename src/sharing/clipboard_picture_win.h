// The composed picture on the clipboard in the formats programs paste: a bitmap, a
// device-independent bitmap (classic and version 5, both opaque) and "PNG". Nothing is converted
// when the picture is copied: the program keeps one copy of the pixels and renders a format only
// when a program asks for it (or when the program ends while the picture is still on the
// clipboard), so a big picture costs one picture's memory until it is pasted. The pixels go once
// every format is rendered or another program takes the clipboard.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "win32/handles_win.h"
#include "win32/window_win.h"

class CanvasExport;

class ClipboardPicture final : private win::Window {
public:
    ClipboardPicture();
    // Renders every format still owed, so the picture stays on the clipboard after the program.
    ~ClipboardPicture() override;

    // Puts the picture on the clipboard in all its formats and beeps, whether or not there was
    // a picture to copy or the clipboard could be opened.
    void Copy(CanvasExport& picture);

    // The format registered by the name "PNG", which programs that paste PNG look for.
    static UINT PngFormat();

private:
    void OnRenderFormat(UINT format);
    void OnRenderAllFormats();
    // Lets go of the kept pixels: every format is on the clipboard, or the clipboard is another's.
    void DropPicture();
    // Whether this window is the clipboard's owner, its promised formats still there.
    bool OwnsClipboard() const;
    // The format's data from the kept pixels, or null.
    HANDLE Render(UINT format) const;
    bool Ensure();

    // Top row first, 0xAARRGGBB with the alpha always 0xFF.
    std::vector<uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::vector<UINT> m_pending;  // formats promised and not yet rendered
};

// Builders of the clipboard's data from 32-bit top-down rows (blue, green, red, unused), each
// in a movable global block the clipboard can own; null when the memory is not there.
// A bottom-up 24-bit BI_RGB DIB.
HGLOBAL CreateDib24(const uint32_t* pixels, int width, int height);
// A bottom-up 32-bit BITMAPV5HEADER DIB with an alpha mask and every pixel opaque, in sRGB.
HGLOBAL CreateDibV5(const uint32_t* pixels, int width, int height);
// A bitmap compatible with the screen.
win::UniqueBitmap CreateScreenBitmap(const uint32_t* pixels, int width, int height);
