// The windows of a text item on Windows: a hidden top-level window, the target of the item's
// open request (UM_TEXT_EDIT), the text panel as a child of the drawing surface, and the font
// the panel's edit and the item's drawing share.
#pragma once

#include <memory>

#include "canvas/text_editor.h"
#include "canvas/text_font_win.h"
#include "panels/text_panel_win.h"
#include "win32/window_win.h"

class TextEditor final : public ITextEditor, private win::Window {
public:
    // `surface` is the drawing surface window, parent of the panel; the client, which outlives
    // the editor, is the panel's listener until the editor goes.
    // `scale`: the picture's, which the text font is multiplied by.
    TextEditor(HWND surface, ITextEditorClient& client, float scale);
    ~TextEditor() override;

    void PostEditRequest() override;
    void SendEditRequest() override;
    void OpenPanel(const Rect& area, uint32_t colorRef) override;
    void ClosePanel() override;
    bool IsPanelVisible() const override;
    std::wstring GetPanelText() const override;
    int GetPanelClientHeight() const override;
    const TextFont* GetFont() const override { return &m_font; }

    HWND HiddenWindow() const { return Hwnd(); }
    TextPanel& Panel() { return *m_panel; }

private:
    ITextEditorClient& m_client;
    TextFont m_font;
    std::unique_ptr<TextPanel> m_panel;
};
