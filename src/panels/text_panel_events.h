// Events of the text panel, the in-place editor of a text annotation, to the item that owns it.
#pragma once

#include "ui/notifier.h"

class TextPanelEvents : public NotifierEventsBase {
public:
    // The panel has just been hidden; the typed text is in its text field.
    virtual void OnTextCommitted() {}
    // The panel's window has just been resized and its edit fitted to it.
    virtual void OnPanelResized() {}

protected:
    ~TextPanelEvents() = default;
};
