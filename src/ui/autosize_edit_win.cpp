#include "ui/autosize_edit_win.h"

#include <string>

#include "panels/autosize_rule.h"
#include "win32/handles_win.h"

namespace {

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

CAutoSizeEdit::CAutoSizeEdit() {
    On(WM_KEYDOWN, [this](WPARAM wParam, LPARAM) -> LRESULT {
        GrowForNextKey(static_cast<UINT>(wParam));
        return Default();
    });
}

bool CAutoSizeEdit::GrowForNextKey(UINT key) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    std::wstring probe = WindowText(m_hWnd);
    // A tall letter and one with a descender stand for the next character typed. Enter adds a
    // line of its own: an edit without scrolling refuses a line break that does not fit, so
    // measured without it a full box would never grow and Enter would never be accepted.
    probe += key == VK_RETURN ? L"\r\nWg" : L"Wg";

    win::WindowDC dc(m_hWnd);
    if (!dc) {
        return false;
    }
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    win::SelectGuard select(dc.get(), font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
    RECT needed{0, 0, client.right, 0};
    ::DrawTextW(dc.get(), probe.c_str(), static_cast<int>(probe.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    const auto height = GrownEditHeight(needed.bottom - needed.top, client.bottom);
    if (!height) {
        return false;
    }
    constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(::GetParent(m_hWnd), nullptr, 0, 0, client.right, *height, kResizeOnly);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, client.right, *height, kResizeOnly);
    return true;
}
