/*
 * Splits a command line into a map of option keys and values in a single pass from left to right.
 * `Parse` looks for the next starter, cuts the key at a space or colon, reads a value only after a
 * colon, and moves the cursor past what it has used. Storing and looking up share one key
 * normalization, so the case setting must not change between `Parse` and `FindValue`.
 */
#include "app/command_line_parser.h"

#include <algorithm>

#include "ui/text_case.h"

namespace {

constexpr std::wstring_view kOptionStarters = L"-/";
constexpr std::wstring_view kKeyTerminators = L" :";
constexpr wchar_t kQuote = L'"';

}  // namespace

CommandLineParser::CommandLineParser(const wchar_t* commandLine) {
    if (commandLine != nullptr) {
        Parse(commandLine);
    }
}

std::wstring CommandLineParser::NormalizeKey(std::wstring key) const {
    return m_caseSensitive ? key : ToLowerAscii(key);
}

void CommandLineParser::Insert(std::wstring key, std::wstring value) {
    if (key.empty()) {
        return;
    }
    // emplace keeps an existing entry: the first occurrence of a key wins.
    m_values.emplace(std::move(key), std::move(value));
}

bool CommandLineParser::Parse(const wchar_t* commandLine) {
    if (commandLine == nullptr) {
        return false;
    }
    m_values.clear();
    m_commandLine = commandLine;
    // Views the member copy, so the caller's text is not needed after the call.
    const std::wstring_view text = m_commandLine;

    size_t cursor = 0;
    while (cursor < text.size()) {
        const size_t starter = text.find_first_of(kOptionStarters, cursor);
        // Text before a starter is skipped, and a starter that is the last character ends the
        // parse.
        if (starter == std::wstring_view::npos || starter + 1 >= text.size()) {
            break;
        }
        const size_t keyStart = starter + 1;
        const size_t terminator = text.find_first_of(kKeyTerminators, keyStart);
        if (terminator == std::wstring_view::npos) {
            Insert(NormalizeKey(std::wstring(text.substr(keyStart))), L"");
            break;
        }
        const std::wstring key =
            NormalizeKey(std::wstring(text.substr(keyStart, terminator - keyStart)));
        // The second test also keeps `text[valueStart]` below within the text when a colon comes
        // last.
        if (text[terminator] == L' ' || terminator + 1 == text.size()) {
            Insert(key, L"");
            cursor = terminator + 1;
            continue;
        }
        size_t valueStart = terminator + 1;
        size_t valueEnd;
        // For `/f:"a b" -x` the value starts after the opening quote and ends at the closing one,
        // giving `a b`; the search resumes behind that quote.
        if (text[valueStart] == kQuote) {
            ++valueStart;
            valueEnd = text.find(kQuote, valueStart);
        } else {
            valueEnd = text.find(L' ', valueStart);
        }
        // Without a closing quote or space, the value is the rest of the text, empty if the
        // opening quote was the last character.
        if (valueEnd == std::wstring_view::npos) {
            Insert(key, std::wstring(text.substr(std::min(valueStart, text.size()))));
            break;
        }
        Insert(key, std::wstring(text.substr(valueStart, valueEnd - valueStart)));
        cursor = valueEnd + 1;
    }
    return false;
}

std::optional<std::wstring> CommandLineParser::FindValue(std::wstring_view key) const {
    const auto found = m_values.find(NormalizeKey(std::wstring(key)));
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}
