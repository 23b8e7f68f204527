/*
 * Maintains the recent entries and works out how typed text is completed from them, without
 * touching a window. OnKeyDown records whether the next change may be completed, and
 * CompleteFromHistory then derives text and selection from its arguments alone. It does not
 * consult ShouldComplete, so the caller has to ask first.
 */
#include "ui/history_list.h"

#include "ui/text_case.h"

namespace {

constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkDelete = 0x2E;

std::wstring_view TrimSpaces(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

bool IsAsciiLetterOrDigit(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

}  // namespace

int HistoryList::AddToHistory(std::wstring_view text) {
    const std::wstring_view trimmed = TrimSpaces(text);
    m_entries.insert(m_entries.begin(), std::wstring(trimmed));
    // Starts at 1 to skip the entry just inserted. Every add removes the older match, so at most
    // one can exist and the scan may stop there.
    for (size_t i = 1; i < m_entries.size(); ++i) {
        if (EqualsIgnoreCase(m_entries[i], trimmed)) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (m_entries.size() > kHistoryMaxEntries) {
        m_entries.resize(kHistoryMaxEntries);
    }
    return 0;
}

bool HistoryCharPasses(wchar_t ch) {
    switch (ch) {
        // Backspace reaches an edit field as a typed character, so dropping it would stop it from
        // deleting.
        case L'\b':
        case L',':
        case L'-':
        case L'.':
        case L'/':
        case L':':
        case L'?':
            return true;
        default:
            return IsAsciiLetterOrDigit(ch);
    }
}

void HistoryCompletion::OnKeyDown(uint32_t virtualKey) {
    if (m_autoComplete) {
        m_armed = virtualKey != kVkBack && virtualKey != kVkDelete;
    }
}

CompletionResult CompleteFromHistory(const std::vector<std::wstring>& entries,
                                     std::wstring_view typed,
                                     std::optional<EditSelection> oldSelection) {
    CompletionResult result;
    result.text = typed;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (StartsWithIgnoreCase(entries[i], typed)) {
            result.entry = i;
            result.text = entries[i];
            break;
        }
    }
    const int typedLength = static_cast<int>(typed.size());
    // With "ab" typed and "abcd" matched, an old selection ending at 1 comes back; one ending at 2
    // gives way to 2 to 4.
    if (oldSelection && oldSelection->end < typedLength) {
        result.selection = *oldSelection;
    } else {
        result.selection = {typedLength, static_cast<int>(result.text.size())};
    }
    return result;
}
