// Pictures of the whole desktop and parts of it, in the form the editor takes: a 32 bpp
// top-down DIB section and its pixels (DibPicture::FromTopDownDib keeps it without a copy).
#pragma once

#include <windows.h>

#include "capture/monitor_layout.h"
#include "win32/handles_win.h"

struct DesktopPicture {
    win::UniqueBitmap bitmap;  // 32 bpp top-down DIB section of area's size
    void* bits = nullptr;      // its pixels, 0x00RRGGBB
    Rect area;                 // what it shows, virtual-desktop pixels

    explicit operator bool() const { return bitmap && bits != nullptr; }
};

// Every monitor at its place in one copy from the screen, so that all are frozen at the same
// moment; the parts of the desktop's bounds that no monitor covers are kUncoveredColor. Empty
// when no bitmap could be made (or the layout has no monitor).
DesktopPicture CaptureDesktop(const MonitorLayout& layout);

// The pixels of a rectangle of the virtual desktop, cut from a picture of it (a monitor, a
// region, a window), as a picture of its own; the part outside the picture is cut off. Empty
// when nothing of it lies in the picture or no bitmap could be made.
DesktopPicture CutFromDesktop(const DesktopPicture& desktop, const Rect& rect);
