// The program's icon, for the windows that show it in their caption and on the task bar.
#pragma once

#include "win32/handles_win.h"

// The icon of the program's resources at the system's large icon size; null when it cannot be
// loaded.
win::UniqueIcon LoadProgramIcon();
