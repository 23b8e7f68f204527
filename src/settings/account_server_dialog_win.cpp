#include "settings/account_server_dialog_win.h"

#include <iterator>

#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/web_page.h"

namespace {

constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 25;
constexpr int kMaxFieldLength = 255;

// Where the picture (bitmap 250, drawn by tools/images/make_images.py) has its address field
// and its button strip, in the picture's pixels at 100 %. The controls go there in pixels of the
// display's scale: how large a dialog unit is depends on the system's dialog font, the picture
// does not.
constexpr RECT kAddressField{74, 242, 404, 266};
constexpr POINT kButtonSpots[] = {{16, 287}, {167, 287}, {318, 287}};

SIZE WindowSize(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The dialog's client area becomes the picture's size, around the same centre.
void FitToPicture(HWND dialog, HWND picture) {
    RECT frame{0, 0, WindowSize(picture).cx, WindowSize(picture).cy};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    RECT now{};
    ::GetWindowRect(dialog, &now);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(dialog, nullptr, (now.left + now.right - width) / 2,
                   (now.top + now.bottom - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Scaled(const RECT& rect, int scale) {
    return {ScalePixels(rect.left, scale), ScalePixels(rect.top, scale),
            ScalePixels(rect.right, scale), ScalePixels(rect.bottom, scale)};
}

// The combo box covers the field exactly: its selection field is made as high as the drawn
// one, and its list has room for the whole history.
void PlaceCombo(HWND combo, HWND picture, int scale) {
    const RECT field = Scaled(kAddressField, scale);
    const int fieldHeight = field.bottom - field.top;
    const int listHeight = static_cast<int>(kHistoryMaxEntries) *
                               static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0)) +
                           2;
    ::SetWindowPos(combo, picture, field.left, field.top, field.right - field.left,
                   fieldHeight + listHeight, SWP_NOACTIVATE);
    // How the control's height follows its selection field's height is the control's own
    // business (and not the same everywhere); a second step corrects what the first missed.
    auto selectionHeight =
        static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int step = 0; step < 2 && WindowSize(combo).cy != fieldHeight; ++step) {
        selectionHeight += fieldHeight - WindowSize(combo).cy;
        ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), selectionHeight);
    }
}

}  // namespace

AccountServerDialog::AccountServerDialog(const std::vector<ServerEntry>& servers,
                                         int32_t serverIndex)
    : Dialog(IDD_SETTINGS_EX), m_model(servers, serverIndex) {
    // Enter does not save: only the Save button does. Escape and the close box cancel.
    IgnoreEnterAndEscape();
    OnCommand(IDCANCEL, [this] { EndDialog(IDCANCEL); });
    OnCommand(IDC_MORE_INFO, [] { OpenWebPage(ServiceHomePage(), SW_HIDE); });
    OnCommand(IDC_SERVER_SAVE, [this] { Save(); });
    OnCommand(IDC_SERVER_CANCEL, [this] { EndDialog(IDCANCEL); });
}

BOOL AccountServerDialog::OnInitDialog() {
    HWND picture = Item(IDC_PANEL_PICTURE);
    const int scale = ImageScaleForDpi(WindowDpi(m_handle));
    ShowScaledPicture(picture, IDB_ACCOUNT_SERVER, scale);
    FitToPicture(m_handle, picture);
    struct Face {
        ShapedButton& button;
        int id;
        int normal;
        int pressed;
    };
    const Face faces[] = {{m_moreInfoButton, IDC_MORE_INFO, IDB_MORE_INFO, IDB_MORE_INFO},
                          {m_saveButton, IDC_SERVER_SAVE, IDB_SAVE_GRAY, IDB_SAVE},
                          {m_cancelButton, IDC_SERVER_CANCEL, IDB_CANCEL_GRAY, IDB_CANCEL_BLUE}};
    for (size_t i = 0; i < std::size(faces); ++i) {
        const Face& face = faces[i];
        face.button.SubclassDlgItem(face.id, m_handle);
        ::SetWindowPos(face.button.Hwnd(), picture, ScalePixels(kButtonSpots[i].x, scale),
                       ScalePixels(kButtonSpots[i].y, scale), ScalePixels(kButtonWidth, scale),
                       ScalePixels(kButtonHeight, scale), SWP_NOACTIVATE);
        face.button.SetImageScale(scale);
        face.button.LoadBitmaps(nullptr, face.normal, face.pressed, 0, face.normal, 0);
    }

    m_serverCombo.AttachDlgItem(IDC_SERVER_COMBO, m_handle);
    PlaceCombo(m_serverCombo.Hwnd(), picture, scale);
    // Oldest first, so the newest ends at the top of the list.
    for (const ServerEntry& entry : m_model.Servers()) {
        m_serverCombo.AddToHistory(entry.url);
    }
    m_serverCombo.SetFieldText(m_model.InitialFieldText());
    ::SendMessageW(m_serverCombo.Hwnd(), CB_LIMITTEXT, kMaxFieldLength, 0);
    return TRUE;
}

void AccountServerDialog::Save() {
    const AccountSaveResult result = m_model.Save(m_serverCombo.FieldText());
    switch (result.outcome) {
        case AccountSaveOutcome::RefusedEmpty:
            // No server without an address: the user is back in the field.
            ::SendMessageW(m_handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_serverCombo.Hwnd()),
                           TRUE);
            return;
        case AccountSaveOutcome::SelectedStored:
            m_serverCombo.SetFieldText(result.field);
            break;
        case AccountSaveOutcome::Added:
            m_serverCombo.SetFieldText(result.field);
            m_serverCombo.AddToHistory(result.field);
            break;
    }
    EndDialog(IDOK);
}
