// Dialogs on resource templates, modal or modeless. The dialog procedure only sees
// WM_INITDIALOG: it attaches the object and subclasses the dialog window, so from then on every
// message goes through the Window message map and unhandled ones reach the system's dialog
// procedure.
#pragma once

#include "win32/window_win.h"

namespace win {

class Dialog : public Window {
public:
    explicit Dialog(int templateId) : m_templateId(templateId) {}

    // Runs the dialog modally; returns the code given to EndDialog, or -1 when the template
    // cannot be loaded.
    virtual INT_PTR DoModal(HWND owner);
    // Creates the dialog window modelessly (a child panel or a top-level window).
    bool Create(HWND parent);

    void EndDialog(INT_PTR result);

    HWND Item(int id) const noexcept { return ::GetDlgItem(m_handle, id); }

protected:
    // After the controls exist; the result is what WM_INITDIALOG returns (TRUE: default focus).
    virtual BOOL OnInitDialog() { return TRUE; }

    // Enter (IDOK) and Escape or the close box (IDCANCEL) do nothing, as panels and dialogs that
    // only their own buttons end want it. A later OnCommand for either id replaces this.
    void IgnoreEnterAndEscape() {
        OnCommand(IDOK, [] {});
        OnCommand(IDCANCEL, [] {});
    }

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    int m_templateId;
};

}  // namespace win
