// An edit control that tells its listeners when the user clicks into it.
#pragma once

#include "ui/notifier.h"
#include "win32/window_win.h"

class NotifyingEditEvents : public NotifierEventsBase {
public:
    // The left button went down in the edit, before the edit handled the press.
    virtual void OnEditClicked() {}

protected:
    ~NotifyingEditEvents() = default;
};

class NotifyingEdit : public win::Window, public Notifier<NotifyingEditEvents> {
public:
    NotifyingEdit();
};
