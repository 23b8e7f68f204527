// The Windows cursors of the canvas's cursor kinds.
#pragma once

#include <windows.h>

#include "canvas/canvas_surface.h"

// A shared cursor (never destroyed by the caller): a system cursor, or the pen cursor of the
// program's resources in `module`, drawn for the display scale (percent) of the surface's
// monitor. Null for CanvasCursor::None.
HCURSOR LoadCanvasCursor(CanvasCursor cursor, HINSTANCE module, int scalePercent = 100);
