// The window system's scroll bar request codes (SB_*) in the editor's terms.
#pragma once

#include <windows.h>

#include "editor/scroll_request.h"

ScrollRequest ScrollRequestOf(int requestCode);
