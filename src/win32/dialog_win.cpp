/*
 * Hands the object to DialogProc as the creation parameter, for modal and modeless dialogs alike;
 * WM_INITDIALOG then attaches it and runs OnInitDialog.
 */
#include "win32/dialog_win.h"

namespace win {

INT_PTR Dialog::DoModal(HWND owner) {
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), owner,
                             &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

bool Dialog::Create(HWND parent) {
    return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), parent,
                                &Dialog::DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::EndDialog(INT_PTR result) {
    if (m_handle != nullptr) {
        ::EndDialog(m_handle, result);
    }
}

INT_PTR CALLBACK Dialog::DialogProc(HWND handle, UINT message, WPARAM, LPARAM lParam) noexcept {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto* self = reinterpret_cast<Dialog*>(lParam);
    // Without an attached object OnInitDialog is skipped; attaching fails, for one, when the
    // object already drives a window.
    if (self == nullptr || !self->Subclass(handle)) {
        return TRUE;
    }
    // An exception must not unwind into the system's dialog code.
    try {
        return self->OnInitDialog();
    } catch (...) {
        return TRUE;
    }
}

}  // namespace win
