#include "app/about_box_win.h"

#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"

namespace {

constexpr wchar_t kLegalNotice[] =
    L"Snapwick captures your screen, lets you mark the capture up and passes it on to your "
    L"change-request server, a file, the clipboard or an e-mail.\r\n"
    L"\r\n"
    L"Copyright (C) Korvelnet. All rights reserved. This program is protected by copyright "
    L"law and international treaties. Unauthorized reproduction or distribution of this "
    L"program, or any portion of it, is prohibited.\r\n"
    L"\r\n"
    L"This program is provided \"as is\", without warranty of any kind. In no event shall the "
    L"authors be liable for any damages arising from its use.";

}  // namespace

AboutBox::AboutBox() : Dialog(IDD_ABOUTBOX) {
    OnCommand(IDOK, [this] { EndDialog(IDOK); });
    OnCommand(IDCANCEL, [this] { EndDialog(IDCANCEL); });
}

BOOL AboutBox::OnInitDialog() {
    ::SetDlgItemTextW(m_handle, IDC_LEGAL_NOTICE, kLegalNotice);
    HWND picture = Item(IDC_PANEL_PICTURE);
    ShowScaledPicture(picture, IDB_ABOUT, ImageScaleForDpi(WindowDpi(m_handle)));
    // The dialog font grows with the scale by its own steps, the picture by the scale: where
    // the template's room falls short, the box grows by what is missing below the picture, and
    // the OK button, at its bottom, moves down with it.
    const RECT placed = win::ChildRect(picture);
    RECT client{};
    ::GetClientRect(m_handle, &client);
    const int missing = placed.bottom + placed.top - client.bottom;
    if (missing > 0) {
        RECT window{};
        ::GetWindowRect(m_handle, &window);
        ::SetWindowPos(m_handle, nullptr, 0, 0, window.right - window.left,
                       window.bottom - window.top + missing,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT ok = win::ChildRect(Item(IDOK));
        ::SetWindowPos(Item(IDOK), nullptr, ok.left, ok.top + missing, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
