// The program's icon, for the windows that show it in their caption and on the task bar.
#pragma once

#include "win32/handles_win.h"

// The icon of the program's resources at the system's large icon size; null when it cannot be
// loaded.
win::UniqueIcon LoadProgramIcon();
// The image of the program's icon drawn for this size in pixels (the small icon size of a
// monitor's DPI: 16 at 100 %, 24 at 150 %), or the nearest the resource holds.
win::UniqueIcon LoadProgramIconOfSize(int size);
