// A check or radio button without a background of its own, so the picture of the dialog behind
// it shows through.
#pragma once

#include "win32/window_win.h"

class TransparentButton : public win::Window {
public:
    TransparentButton();

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
