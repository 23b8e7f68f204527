// The logic of the server field's drop-down (HistoryCombo): a most-recently-used list without
// duplicates, a filter on typed characters, and type-ahead completion from the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kHistoryMaxEntries = 10;

class HistoryList {
public:
    // Puts the text, stripped of leading and trailing spaces, at the top; removes an older entry
    // equal to it ignoring case, and the entries beyond the tenth. The caller selects entry 0.
    // Returns the new entry's index, always 0.
    int AddToHistory(std::wstring_view text);

    const std::vector<std::wstring>& Entries() const { return m_entries; }

private:
    std::vector<std::wstring> m_entries;
};

// Whether a typed character (WM_CHAR) reaches the field: Backspace, the characters , - . / : ?,
// digits and ASCII letters. Everything else, space and control characters included, is dropped.
bool HistoryCharPasses(wchar_t ch);

// Whether the next edit update completes: a key-down arms it, Backspace and Delete disarm it, so
// that deleting is not undone by completing the text again. Nothing happens while switched off.
class HistoryCompletion {
public:
    void OnKeyDown(uint32_t virtualKey);
    bool ShouldComplete() const { return m_autoComplete && m_armed; }

    bool m_autoComplete = true;  // the completion switch

private:
    bool m_armed = true;
};

// A selection in the edit field, in characters; end is just past the last selected one.
struct EditSelection {
    int start = 0;
    int end = 0;

    bool operator==(const EditSelection&) const = default;
};

struct CompletionResult {
    std::optional<size_t> entry;  // the list entry now selected, if one matched
    std::wstring text;            // what the field shows
    EditSelection selection;

    bool operator==(const CompletionResult&) const = default;
};

// One completion step after the user changed the field to `typed`. The first entry that begins
// with it (ignoring case) replaces the field, else the typed text stays. The old selection comes
// back when it ended before the typed text's end; otherwise the completed remainder is selected,
// so that further typing replaces it. oldSelection is nullopt when the field reported none.
CompletionResult CompleteFromHistory(const std::vector<std::wstring>& entries,
                                     std::wstring_view typed,
                                     std::optional<EditSelection> oldSelection);
