// The in-place editor of a text annotation: a borderless child panel holding one multi-line
// edit, laid over the item on the drawing surface while the user types. When the edit loses the
// keyboard focus the panel keeps the typed text and hides itself; every hide tells the item, the
// panel's one listener, which outlives the panel.
#pragma once

#include <cstdint>
#include <string>

#include "panels/text_panel_listener.h"
#include "ui/autosize_edit_win.h"
#include "win32/dialog_win.h"

class TextPanel : public win::Dialog {
public:
    explicit TextPanel(ITextPanelListener& listener);

    // Destroys the window without a word to the listener: destroying hides the panel, and a
    // hide would commit. The panel tells the listener nothing afterwards.
    void DestroySilently();

    // Keeps the edit's text as the panel's text and hides the panel.
    void CommitAndHide();
    HWND Edit() const { return m_edit.Hwnd(); }

    // Borrowed from the item, set before the window is created; null keeps the dialog font.
    HFONT m_font = nullptr;
    // The COLORREF of the typed text; the item sets it before every showing.
    uint32_t m_textColor = 0;
    // The edit's text at the last commit.
    std::wstring m_text;

protected:
    BOOL OnInitDialog() override;

private:
    void OnSize();
    void OnEditKillFocus();
    void StoreEditText();

    ITextPanelListener* m_listener;  // null once the panel is destroyed silently
    AutoSizeEdit m_edit;
};
