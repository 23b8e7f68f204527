/*
 * Keeps a combo box's list in step with a history and completes what the user types from it. A key
 * press reaches the completion object through the subclassed inner edit, and the following
 * CBN_EDITUPDATE, reflected by the parent, runs Complete. The code's own changes to the field are
 * bracketed by m_changingField, so that notifications they cause do not start another completion.
 */
#include "ui/history_combo_win.h"

#include <optional>

HistoryCombo::FilterEdit::FilterEdit(HistoryCompletion& completion) {
    On(WM_KEYDOWN, win::crack::KeyDown([this, &completion](UINT key) {
           completion.OnKeyDown(key);
           return Default();
       }));
    // Only what can be part of a server address gets through; pasting is not filtered.
    On(WM_CHAR, win::crack::Char([this](wchar_t ch) {
           // Returning 0 without Default() drops the character before the edit sees it.
           if (!HistoryCharPasses(ch)) {
               return LRESULT{0};
           }
           return Default();
       }));
}

// The edit's key handler holds m_completion by reference, so that object must outlive the
// handler's use.
HistoryCombo::HistoryCombo() : m_edit(m_completion) {}

bool HistoryCombo::Attach(HWND combo) {
    if (!Subclass(combo)) {
        return false;
    }
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetComboBoxInfo(combo, &info) || info.hwndItem == nullptr ||
        info.hwndItem == info.hwndCombo) {
        return false;  // a drop-down list without a field: nothing to filter
    }
    return m_edit.Subclass(info.hwndItem);
}

int HistoryCombo::AddToHistory(std::wstring_view text) {
    const int index = m_history.AddToHistory(text);
    FillList();
    // FillList lowers the flag on its way out, so it is raised again for the selection.
    m_changingField = true;
    ::SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_changingField = false;
    return index;
}

void HistoryCombo::FillList() {
    m_changingField = true;
    ::SendMessageW(m_handle, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& entry : m_history.Entries()) {
        ::SendMessageW(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    m_changingField = false;
}

void HistoryCombo::SetFieldText(const std::wstring& text) {
    m_changingField = true;
    ::SetWindowTextW(m_handle, text.c_str());
    m_changingField = false;
}

std::wstring HistoryCombo::FieldText() const {
    return win::WindowText(m_handle);
}

bool HistoryCombo::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITUPDATE) {
        Complete();
    }
    return false;  // the parent may still want the notification
}

void HistoryCombo::Complete() {
    // ShouldComplete is asked only after OnKeyDown has seen the key, since the edit's handler runs
    // before the default handling that changes the text.
    if (m_changingField || !m_completion.ShouldComplete()) {
        return;
    }
    const std::wstring typed = FieldText();
    DWORD start = 0;
    DWORD end = 0;
    // Stays empty when the combo cannot report a selection, which differs from a caret at 0.
    std::optional<EditSelection> selection;
    if (::SendMessageW(m_handle, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end)) != CB_ERR) {
        selection = EditSelection{static_cast<int>(start), static_cast<int>(end)};
    }
    const CompletionResult result = CompleteFromHistory(m_history.Entries(), typed, selection);

    // Selecting an entry also puts its text into the field; without an entry the text is written
    // only if it differs. The edit selection is set last because changing the text would reset it.
    m_changingField = true;
    if (result.entry) {
        ::SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(*result.entry), 0);
    } else if (FieldText() != result.text) {
        ::SetWindowTextW(m_handle, result.text.c_str());
    }
    ::SendMessageW(m_handle, CB_SETEDITSEL, 0,
                   MAKELPARAM(result.selection.start, result.selection.end));
    m_changingField = false;
}
