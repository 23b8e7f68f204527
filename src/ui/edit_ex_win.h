// An edit control that tells its listeners when the user clicks into it.
#pragma once

#include "ui/edit_ex_events.h"
#include "win32/window_win.h"

class CEditEx : public win::Window, public CNotifier<CEditExEvents> {
public:
    CEditEx();
};
