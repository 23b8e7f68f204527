// The editor's events, which the canvas panel listens to: the scroll bars moved. They are
// declared beside their listener, so that the canvas needs nothing of the editor.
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
