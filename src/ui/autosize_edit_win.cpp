#include "ui/autosize_edit_win.h"

#include <string>

#include "ui/autosize_rule.h"
#include "win32/handles_win.h"

AutoSizeEdit::AutoSizeEdit() {
    On(WM_KEYDOWN, win::crack::KeyDown([this](UINT key) {
           GrowForNextKey(key);
           return Default();
       }));
}

bool AutoSizeEdit::GrowForNextKey(UINT key) {
    RECT client{};
    ::GetClientRect(m_handle, &client);
    std::wstring probe = win::WindowText(m_handle);
    // A tall letter and one with a descender stand for the next character typed. Enter adds a
    // line of its own: an edit without scrolling refuses a line break that does not fit, so
    // measured without it a full box would never grow and Enter would never be accepted.
    probe += key == VK_RETURN ? L"\r\nWg" : L"Wg";

    win::WindowDC dc(m_handle);
    if (!dc) {
        return false;
    }
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(m_handle, WM_GETFONT, 0, 0));
    win::SelectGuard select(dc.get(), font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
    RECT needed{0, 0, client.right, 0};
    ::DrawTextW(dc.get(), probe.c_str(), static_cast<int>(probe.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    const auto height = GrownEditHeight(needed.bottom - needed.top, client.bottom);
    if (!height) {
        return false;
    }
    constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(::GetParent(m_handle), nullptr, 0, 0, client.right, *height, kResizeOnly);
    ::SetWindowPos(m_handle, nullptr, 0, 0, client.right, *height, kResizeOnly);
    return true;
}
