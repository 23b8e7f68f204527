// The screen capture: a copy of the primary screen as a device-dependent bitmap.
#pragma once

#include "win32/handles_win.h"

// Null when no bitmap could be made. Other monitors are never captured; layered windows are.
win::UniqueBitmap CaptureScreen();
