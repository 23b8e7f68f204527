/*
 * Folds A to Z onto a to z one UTF-16 unit at a time and leaves other units alone, so results do
 * not depend on the user's locale.
 */
#include "ui/text_case.h"

namespace {

wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

// Walks a's length only, so b must be at least as long; both callers settle the sizes first.
bool SameLettersIgnoreCase(std::wstring_view a, std::wstring_view b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring ToLowerAscii(std::wstring_view text) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered) {
        c = FoldAscii(c);
    }
    return lowered;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && SameLettersIgnoreCase(a, b);
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           SameLettersIgnoreCase(prefix, text.substr(0, prefix.size()));
}
