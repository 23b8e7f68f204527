// The editor's events, which the canvas panel listens to: the scroll bars moved. They are
// declared beside their listener, so that the canvas needs nothing of the editor.
#pragma once

#include "ui/notifier.h"

class EditorWindow;

class EditorEvents : public NotifierEventsBase {
public:
    virtual void OnHScroll(EditorWindow* /*sender*/, int /*position*/) {}
    virtual void OnVScroll(EditorWindow* /*sender*/, int /*position*/) {}

protected:
    ~EditorEvents() = default;
};
