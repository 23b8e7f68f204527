/*
 * Every commit goes through hiding the window. Losing the focus and CommitAndHide both store the
 * edit's text first and then hide the panel, and the WM_SHOWWINDOW handler passes the hide on to
 * the listener. Showing the panel puts the focus in the edit, whose later loss ends the typing.
 */
#include "panels/text_panel_win.h"

#include "resources/resource.h"

TextPanel::TextPanel(ITextPanelListener& listener) : Dialog(IDD_TEXT_ITEM), m_listener(&listener) {
    // Enter belongs to the edit; Escape must not close the panel.
    IgnoreEnterAndEscape();
    OnCommand(
        IDC_TEXT_EDIT, [this] { OnEditKillFocus(); }, EN_KILLFOCUS);
    // Text that does not fit is the edit's to refuse; the panel has nothing to add.
    OnCommand(
        IDC_TEXT_EDIT, [] {}, EN_MAXTEXT);
    OnCommand(
        IDC_TEXT_EDIT, [] {}, EN_UPDATE);

    On(WM_SIZE, win::crack::Size([this](UINT, int, int) {
           const LRESULT result = Default();
           OnSize();
           return result;
       }));
    On(WM_SHOWWINDOW, win::crack::Show([this](bool shown, UINT) {
           const LRESULT result = Default();
           if (shown) {
               ::SetFocus(m_edit.Hwnd());
           } else if (m_listener != nullptr) {
               m_listener->OnTextCommitted();
           }
           return result;
       }));
    On(WM_CTLCOLOREDIT, win::crack::CtlColor([this](HDC dc, HWND control) {
           // The default handling supplies the brush and runs first, so it cannot override the
           // text colour set below.
           const auto brush = reinterpret_cast<HBRUSH>(Default());
           if (control == m_edit.Hwnd()) {
               ::SetTextColor(dc, m_textColor);
           }
           return brush;
       }));
}

BOOL TextPanel::OnInitDialog() {
    m_edit.SubclassDlgItem(IDC_TEXT_EDIT, m_handle);
    HWND edit = m_edit.Hwnd();
    ::SetWindowLongPtrW(edit, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(edit, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_NOPARENTNOTIFY});
    // The font is only borrowed, so the panel never deletes it.
    if (m_font != nullptr) {
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    }
    return TRUE;
}

void TextPanel::OnSize() {
    if (m_handle == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(m_handle, &client);
    // The edit is fitted before the listener hears of the resize, so the listener finds it at its
    // new size.
    if (HWND edit = m_edit.Hwnd()) {
        ::MoveWindow(edit, client.left, client.top, client.right - client.left,
                     client.bottom - client.top, TRUE);
        ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    }
    if (m_listener != nullptr) {
        m_listener->OnPanelResized();
    }
}

void TextPanel::StoreEditText() {
    HWND edit = m_edit.Hwnd();
    // Without an edit window the last stored text stays.
    if (edit == nullptr) {
        return;
    }
    m_text = win::WindowText(edit);
}

void TextPanel::OnEditKillFocus() {
    // Must precede the hide, which calls the listener before ShowWindow returns; otherwise m_text
    // would still hold the earlier text.
    StoreEditText();
    ::ShowWindow(m_handle, SW_HIDE);
}

void TextPanel::CommitAndHide() {
    StoreEditText();
    if (m_handle != nullptr) {
        ::ShowWindow(m_handle, SW_HIDE);
    }
}

void TextPanel::DestroySilently() {
    // Cleared first, so the handlers that run during destruction find no listener to call.
    m_listener = nullptr;
    DestroyWindow();
}
