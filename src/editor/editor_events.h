// The editor window's event interface (fired to its listeners) and its two command interfaces
// (implemented by the editor and invoked on itself).
#pragma once

#include "ui/notifier.h"

class CSnapwickDlg;

class CSnapwickDlgEvents : public CNotifierEventsBase {
public:
    virtual void OnHScroll(CSnapwickDlg* /*sender*/, int /*position*/) {}
    virtual void OnVScroll(CSnapwickDlg* /*sender*/, int /*position*/) {}

protected:
    ~CSnapwickDlgEvents() = default;
};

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
