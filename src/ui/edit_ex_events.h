// Events of the edit control that reports clicks into it.
#pragma once

#include "ui/notifier.h"

class CEditExEvents : public CNotifierEventsBase {
public:
    // The left button went down in the edit, before the edit handled the press.
    virtual void OnEditClicked() {}

protected:
    ~CEditExEvents() = default;
};
