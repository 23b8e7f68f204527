// An edit control that tells its one listener when the user clicks into it.
#pragma once

#include "win32/window_win.h"

class NotifyingEditEvents {
public:
    // The left button went down in the edit, before the edit handled the press.
    virtual void OnEditClicked() = 0;

protected:
    ~NotifyingEditEvents() = default;
};

class NotifyingEdit : public win::Window {
public:
    NotifyingEdit();

    // The listener, set once by the window that holds the edit and outlives it; null: nobody
    // hears the clicks.
    void SetListener(NotifyingEditEvents* listener) { m_listener = listener; }

private:
    NotifyingEditEvents* m_listener = nullptr;
};
