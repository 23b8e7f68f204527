// The editor window's two command interfaces, implemented by the editor and invoked on itself.
// (The events it fires to the canvas are in canvas/snapwick_dlg_events.h.)
#pragma once

#include "ui/notifier.h"

class CDlgToolBarEvents : public CNotifierEventsBase {
public:
    virtual void OnSaveToDisk() {}
    virtual void OnRedo() {}
    virtual void OnUndo() {}
    virtual void OnSendEmail() {}
    virtual void OnToolBarFitToWindow() {}
    virtual void OnToolBarActualSize() {}

protected:
    ~CDlgToolBarEvents() = default;
};

class CDlgZoomEvents : public CNotifierEventsBase {
public:
    virtual void OnFitToWindow() {}
    virtual void OnActualSize() {}

protected:
    ~CDlgZoomEvents() = default;
};
