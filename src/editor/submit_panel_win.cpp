#include "editor/submit_panel_win.h"

#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/picture_panel_win.h"
#include "ui/messages_win.h"

namespace {

// The buttons' sizes in pixels, which their pictures are drawn for, and the gap below Submit.
constexpr SIZE kSubmitButton{140, 33};
constexpr SIZE kSmallButton{68, 26};  // Save, Email
constexpr int kGapBelowSubmit = 10;

}  // namespace

namespace {

// The picture that hosts the radio buttons passes their notifications on to the panel.
class PanelPicture : public win::Window {
public:
    PanelPicture() {
        On(WM_COMMAND, win::crack::Command([this](int id, int code, HWND control) {
               return ::SendMessageW(::GetParent(m_handle), WM_COMMAND, MAKEWPARAM(id, code),
                                     reinterpret_cast<LPARAM>(control));
           }));
    }
};

}  // namespace

SubmitPanel::SubmitPanel() : Dialog(IDD_SEND_REQUEST), m_picture(std::make_unique<PanelPicture>()) {
    IgnoreEnterAndEscape();
    OnCommand(IDC_RADIO_CREATE_CR, [this] { ::EnableWindow(Item(IDC_WORK_ORDER), FALSE); });
    OnCommand(IDC_RADIO_ADD_TO_CR, [this] { ::EnableWindow(Item(IDC_WORK_ORDER), TRUE); });
    OnCommand(IDC_BTN_SUBMIT, [this] { SendToEditor(UM_SUBMIT); });
    OnCommand(IDC_BTN_SAVE, [this] { SendToEditor(UM_SAVE_TO_DISK); });
    OnCommand(IDC_BTN_EMAIL, [this] { SendToEditor(UM_SEND_EMAIL); });
}

SubmitPanel::~SubmitPanel() {}

BOOL SubmitPanel::OnInitDialog() {
    ::CheckDlgButton(m_handle, IDC_RADIO_CREATE_CR, BST_CHECKED);

    // The radio buttons become children of the panel's picture, so they are drawn over it
    // with the picture showing through.
    HWND picture = Item(IDC_PANEL_PICTURE);
    m_picture->Subclass(picture);
    // Keyboard navigation reaches the buttons inside the picture.
    ::SetWindowLongPtrW(picture, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(picture, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    for (int id : {IDC_RADIO_CREATE_CR, IDC_RADIO_ADD_TO_CR}) {
        ::SetParent(Item(id), picture);
    }
    m_radioCreate.Subclass(::GetDlgItem(picture, IDC_RADIO_CREATE_CR));
    m_radioAdd.Subclass(::GetDlgItem(picture, IDC_RADIO_ADD_TO_CR));
    m_workOrder.SubclassDlgItem(IDC_WORK_ORDER, m_handle);

    m_submitButton.SubclassDlgItem(IDC_BTN_SUBMIT, m_handle);
    m_saveButton.SubclassDlgItem(IDC_BTN_SAVE, m_handle);
    m_emailButton.SubclassDlgItem(IDC_BTN_EMAIL, m_handle);
    ApplyScale(ImageScaleForDpi(WindowDpi(m_handle)));

    m_workOrder.SetListener(this);
    return TRUE;
}

void SubmitPanel::ApplyScale(int scale) {
    HWND picture = Item(IDC_PANEL_PICTURE);
    ShowScaledPicture(picture, IDB_SUBMIT_PANEL, scale);
    const auto px = [scale](int pixels) { return ScalePixels(pixels, scale); };
    struct Face {
        ShapedButton& button;
        SIZE size;
        int normal;
        int pressed;
    };
    const Face faces[] = {{m_submitButton, kSubmitButton, IDB_SUBMIT, IDB_SUBMIT_PRESSED},
                          {m_saveButton, kSmallButton, IDB_SAVE, IDB_SAVE_GRAY},
                          {m_emailButton, kSmallButton, IDB_EMAIL, IDB_EMAIL_GRAY}};
    for (const Face& face : faces) {
        ::SetWindowPos(face.button.Hwnd(), picture, 0, 0, px(face.size.cx), px(face.size.cy),
                       SWP_NOMOVE | SWP_NOACTIVATE);
        face.button.SetImageScale(scale);
        face.button.LoadBitmaps(nullptr, face.normal, face.pressed, face.normal, face.normal);
    }

    // Save under the left edge of Submit, Email under its right edge, a gap below.
    const RECT submit = win::ChildRect(m_submitButton.Hwnd());
    const int below = submit.bottom + px(kGapBelowSubmit);
    ::SetWindowPos(m_saveButton.Hwnd(), nullptr, submit.left, below, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_emailButton.Hwnd(), nullptr, submit.right - px(kSmallButton.cx), below, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitPanelToPicture(m_handle, picture);
    // The choices and the field are placed in dialog units, which grow with the dialog font in
    // steps of their own: none may reach past the picture's edge, as far in as it starts.
    RECT room{};
    ::GetClientRect(picture, &room);
    for (HWND control : {::GetDlgItem(picture, IDC_RADIO_CREATE_CR),
                         ::GetDlgItem(picture, IDC_RADIO_ADD_TO_CR), Item(IDC_WORK_ORDER)}) {
        const RECT placed = win::ChildRect(control);
        const int right = room.right - placed.left;
        if (placed.right > right) {
            ::SetWindowPos(control, nullptr, 0, 0, right - placed.left, placed.bottom - placed.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void SubmitPanel::Reset() {
    HWND picture = Item(IDC_PANEL_PICTURE);
    ::SendMessageW(::GetDlgItem(picture, IDC_RADIO_ADD_TO_CR), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(::GetDlgItem(picture, IDC_RADIO_CREATE_CR), BM_SETCHECK, BST_CHECKED, 0);
    ::SetDlgItemTextW(m_handle, IDC_WORK_ORDER, L"");
}

bool SubmitPanel::IsCreateCrChecked() const {
    HWND radio = ::GetDlgItem(Item(IDC_PANEL_PICTURE), IDC_RADIO_CREATE_CR);
    return ::SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::wstring SubmitPanel::WorkOrderText() const {
    return win::WindowText(Item(IDC_WORK_ORDER));
}

void SubmitPanel::OnEditClicked() {
    HWND picture = Item(IDC_PANEL_PICTURE);
    ::SendMessageW(::GetDlgItem(picture, IDC_RADIO_ADD_TO_CR), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(::GetDlgItem(picture, IDC_RADIO_CREATE_CR), BM_SETCHECK, BST_UNCHECKED, 0);
}

void SubmitPanel::SendToEditor(UINT message) {
    // The panel lives in the editor's placeholder frame: the editor is its parent's parent.
    HWND frame = ::GetParent(m_handle);
    HWND editor = frame != nullptr ? ::GetParent(frame) : nullptr;
    if (editor != nullptr) {
        const OwnCommandToken token = OwnCommandTokenOfThisRun();
        ::SendMessageW(editor, message, token.wParam, token.lParam);
    }
}
