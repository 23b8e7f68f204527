// What the text panel, the in-place editor of a text annotation, tells the item that owns it.
#pragma once

class ITextPanelListener {
public:
    // The panel has just been hidden; the typed text is in its text field.
    virtual void OnTextCommitted() = 0;
    // The panel's window has just been resized and its edit fitted to it.
    virtual void OnPanelResized() = 0;

protected:
    ~ITextPanelListener() = default;
};
