// The server field's combo box: a most-recently-used drop-down list, a filter on what can be
// typed into the field, and type-ahead completion from the list.
#pragma once

#include <string>
#include <string_view>

#include "ui/history_list.h"
#include "win32/window_win.h"

class HistoryCombo : public win::Window {
public:
    HistoryCombo();

    // Binds a drop-down combo box with an edit field, and the field itself for the filter.
    bool Attach(HWND combo);
    bool AttachDlgItem(int id, HWND dialog) { return Attach(::GetDlgItem(dialog, id)); }

    // Puts the text (without surrounding spaces) at the top of the list, drops an older entry
    // equal to it ignoring case and the entries beyond the tenth, and selects the new entry,
    // which also shows it in the field. Returns the new entry's index, always 0.
    int AddToHistory(std::wstring_view text);

    // Sets the field's text as the program's own change: it is not completed.
    void SetFieldText(const std::wstring& text);
    std::wstring FieldText() const;

    void SetAutoComplete(bool on) { m_completion.m_autoComplete = on; }
    HWND EditHwnd() const { return m_edit.Hwnd(); }

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The combo's edit field: typed characters pass the filter, key-downs arm completion.
    class FilterEdit : public win::Window {
    public:
        explicit FilterEdit(HistoryCompletion& completion);
    };

    void Complete();
    void FillList();

    HistoryList m_history;
    HistoryCompletion m_completion;
    FilterEdit m_edit;
    // Set while the program itself changes the field, so the change is not completed.
    bool m_changingField = false;
};
