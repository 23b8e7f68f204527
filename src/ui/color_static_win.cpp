/*
 * Colours a static control by answering the WM_CTLCOLORSTATIC message that its parent reflects
 * back to it. The setters store colours and the brush, then invalidate the control; the next paint
 * brings the message that hands them over. Font and cursor take other ways: a message to the
 * control and a WM_SETCURSOR handler.
 */
#include "ui/color_static_win.h"

ColorStatic::ColorStatic()
    : m_bkColor(::GetSysColor(COLOR_BTNFACE)), m_textColor(::GetSysColor(COLOR_BTNTEXT)) {
    On(WM_SETCURSOR, win::crack::SetCursor([this](HWND, UINT, UINT) {
           if (m_cursor == nullptr) {
               return Default();
           }
           ::SetCursor(m_cursor);
           return LRESULT{TRUE};
       }));
}

void ColorStatic::SetBkColor(COLORREF color) {
    m_bkColor = color;
    m_hasBkColor = true;
    // OnReflected lends this brush to the system without giving it away, so the member has to keep
    // it alive between paints.
    m_brush.reset(::CreateSolidBrush(color));
    if (m_handle != nullptr) {
        ::InvalidateRect(m_handle, nullptr, TRUE);
        ::UpdateWindow(m_handle);
    }
}

void ColorStatic::SetTextColor(COLORREF color) {
    m_textColor = color;
    if (m_handle != nullptr) {
        ::InvalidateRect(m_handle, nullptr, TRUE);
    }
}

void ColorStatic::SetFontStyle(bool bold, bool underline) {
    // The new font is derived from the control's current one, so this has no effect before a
    // window is attached.
    if (m_handle == nullptr) {
        return;
    }
    HFONT current = reinterpret_cast<HFONT>(::SendMessageW(m_handle, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    ::GetObjectW(current != nullptr ? current : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(font),
                 &font);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    win::UniqueFont replacement(::CreateFontIndirectW(&font));
    ::SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(replacement.get()), TRUE);
    // The old font of ours stays alive until the control has taken the new one.
    m_font = std::move(replacement);
}

bool ColorStatic::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // Until SetBkColor has run there is no brush to return, and the message is left unanswered,
    // stored text colour included.
    if (message != WM_CTLCOLORSTATIC || !m_hasBkColor) {
        return false;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_bkColor);
    *result = reinterpret_cast<LRESULT>(m_brush.get());
    return true;
}
