/*
 * Tests a text in three steps: a known scheme, no forbidden character, and a first host character
 * that is not a delimiter.
 */
#include "ui/web_url.h"

#include "ui/text_case.h"

bool IsWebUrl(std::wstring_view url) {
    size_t hostStart = 0;
    for (std::wstring_view scheme :
         {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
        if (url.size() > scheme.size() && EqualsIgnoreCase(url.substr(0, scheme.size()), scheme)) {
            hostStart = scheme.size();
        }
    }
    if (hostStart == 0) {
        return false;
    }
    for (wchar_t c : url) {
        if (c <= L' ' || c == L'"' || c == 0x7F) {
            return false;
        }
    }
    // A host must follow the scheme.
    const wchar_t first = url[hostStart];
    return first != L'/' && first != L'\\' && first != L'?' && first != L'#';
}
