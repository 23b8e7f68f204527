// Letter case ignored the way the C runtime ignores it in the "C" locale: ASCII letters only.
// Server addresses are typed in ASCII (the server field lets no other letter through).
#pragma once

#include <string>
#include <string_view>

std::wstring ToLowerAscii(std::wstring_view text);
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix);
