// The monitors as the system reports them now.
#pragma once

#include <windows.h>

#include "capture/monitor_layout.h"

// Every monitor in the system's order, with its bounds, work area, DPI (GetDpiForMonitor where
// the system has it, Windows 8.1 and later; else the system DPI for all) and primary flag.
MonitorLayout ReadMonitorLayout();

// The monitor of the layout that the system places a point on (the nearest one in a gap).
Monitor MonitorFromDesktopPoint(Point point);
