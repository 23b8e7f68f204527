#include "canvas/text_editor_win.h"

#include <algorithm>

#include "canvas/canvas_item.h"
#include "ui/messages_win.h"

namespace {

constexpr wchar_t kHiddenWindowName[] = L"Text_Item_Hidden_Window";
// Far off the screen; the window is never shown.
constexpr RECT kHiddenWindowRect{2000, 2000, 2200, 2200};

// The class of the hidden windows, registered with the first text item and unregistered when
// the program ends.
const win::WindowClass& HiddenWindowClass() {
    static const win::WindowClass windowClass(L"Snapwick_TextItem", CS_HREDRAW | CS_VREDRAW);
    return windowClass;
}

}  // namespace

TextEditor::TextEditor(HWND surface, ITextEditorClient& client, float scale)
    : m_client(client), m_font(CreateTextItemFont(scale)) {
    On(UM_TEXT_EDIT, win::crack::NoArgs([this] { m_client.OnTextEdit(); }));
    Create(HiddenWindowClass(), 0, kHiddenWindowName, WS_OVERLAPPEDWINDOW, kHiddenWindowRect,
           nullptr);

    m_panel = std::make_unique<TextPanel>(m_client);
    m_panel->m_textColor = kDefaultItemColor;
    m_panel->m_font = m_font.Handle();
    m_panel->Create(surface);
}

TextEditor::~TextEditor() {
    // The client hears nothing of the panel's end: destroying it hides it, and a hide commits.
    m_panel->DestroySilently();
    m_panel.reset();
    DestroyWindow();
}

void TextEditor::PostEditRequest() {
    if (Hwnd() != nullptr) {
        ::PostMessageW(Hwnd(), UM_TEXT_EDIT, 0, 0);
    }
}

void TextEditor::SendEditRequest() {
    if (Hwnd() != nullptr) {
        ::SendMessageW(Hwnd(), UM_TEXT_EDIT, 0, 0);
    }
}

void TextEditor::OpenPanel(const Rect& area, uint32_t colorRef) {
    m_panel->m_textColor = colorRef;
    HWND panel = m_panel->Hwnd();
    if (panel == nullptr) {
        return;
    }
    // A press without a drag gives a rectangle turned inside out: the panel has no size then.
    ::MoveWindow(panel, area.left, area.top, std::max(0, area.Width()), std::max(0, area.Height()),
                 TRUE);
    ::ShowWindow(panel, SW_SHOW);
}

void TextEditor::ClosePanel() {
    m_panel->CommitAndHide();
}

bool TextEditor::IsPanelVisible() const {
    // The panel's own state: it stays open while the editor around it is hidden.
    HWND panel = m_panel->Hwnd();
    return panel != nullptr && (::GetWindowLongPtrW(panel, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring TextEditor::GetPanelText() const {
    return m_panel->m_text;
}

int TextEditor::GetPanelClientHeight() const {
    RECT client{};
    if (HWND panel = m_panel->Hwnd()) {
        ::GetClientRect(panel, &client);
    }
    return client.bottom - client.top;
}
