// A multi-line edit without scrolling that grows itself and its parent downwards while the user
// types, so that the next line always has room. It never shrinks and never changes its width.
#pragma once

#include "win32/window_win.h"

class AutoSizeEdit : public win::Window {
public:
    AutoSizeEdit();

    // Makes room for the text followed by one more line's worth of letters; returns whether
    // anything was resized. Called before every key the edit receives.
    bool GrowForNextKey(UINT key);
};
