// The DPI of windows and monitors as the system reports it to a per-monitor aware program, and
// the pictures drawn for it. Functions that Windows added after Windows 7 are looked up at run
// time; without them the system DPI stands for every monitor, as it does on those systems.
#pragma once

#include <windows.h>

#include "win32/handles_win.h"

// The DPI every monitor had when the session began (the only one before Windows 8.1).
int SystemDpi();
// The DPI of the monitor the window is on, as the window is laid out for it.
int WindowDpi(HWND window);
// A system metric (SM_CXVSCROLL, SM_CXSMICON, ...) for a monitor of this DPI.
int SystemMetricForDpi(int index, int dpi);

// The picture of a bitmap resource drawn for one of the image scales; the 100 % picture when
// the program holds none for that scale.
win::UniqueBitmap LoadScaledBitmap(int id, int scalePercent);
// Shows the bitmap resource drawn for the scale in a picture (SS_BITMAP) control and sizes the
// control to it. The pictures stay loaded for the life of the program, one per resource and
// scale, whichever windows show them.
void ShowScaledPicture(HWND picture, int id, int scalePercent);
