// The screen capture: a copy of the primary screen.
#pragma once

#include "win32/handles_win.h"

// A capture in the picture's own form, so the picture can keep it without a copy.
struct ScreenCapture {
    win::UniqueBitmap bitmap;  // a 32 bpp top-down DIB section of the screen's size
    void* bits = nullptr;      // its pixels
};

// An empty capture when no bitmap could be made. Other monitors are never captured; layered
// windows are.
ScreenCapture CaptureScreen();
