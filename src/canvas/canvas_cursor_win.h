// The Windows cursors of the canvas's cursor kinds.
#pragma once

#include <windows.h>

#include "canvas/canvas_surface.h"

// A shared cursor (never destroyed by the caller): a system cursor, or the pen cursor of the
// program's resources in `module`. Null for CanvasCursor::None.
HCURSOR LoadCanvasCursor(CanvasCursor cursor, HINSTANCE module);
