// The window side of a text item: a hidden window that receives the request to open the text
// panel, the panel itself (an edit laid over the item on the drawing surface) and the font.
// The item keeps the rules; the platform keeps the windows.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/geometry.h"
#include "canvas/painter.h"
#include "panels/text_panel_listener.h"

// What the text item hears from its windows: the open request, and the panel's events.
class ITextEditorClient : public ITextPanelListener {
public:
    // The open request (UM_TEXT_EDIT) has arrived.
    virtual void OnTextEdit() = 0;

protected:
    ~ITextEditorClient() = default;
};

class ITextEditor {
public:
    // Destroys the panel, the hidden window and the font; the client hears nothing more.
    virtual ~ITextEditor() = default;

    // The open request comes back to the client once the message being handled is done (after
    // the commit and repaint that end a creating drag), or at once.
    virtual void PostEditRequest() = 0;
    virtual void SendEditRequest() = 0;

    // Lays the panel over the surface rectangle with its text in the COLORREF and shows it,
    // with the keyboard focus in its edit.
    virtual void OpenPanel(const Rect& area, uint32_t colorRef) = 0;
    // Keeps the edit's text as the panel's text and hides the panel (which commits it).
    virtual void ClosePanel() = 0;
    virtual bool IsPanelVisible() const = 0;
    // The text of the panel's last commit.
    virtual std::wstring GetPanelText() const = 0;
    virtual int GetPanelClientHeight() const = 0;
    // The item's font, owned by the editor.
    virtual const TextFont* GetFont() const = 0;
};
