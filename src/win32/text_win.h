// Conversions between the program's UTF-16 text and 8-bit text in the ANSI code page of the
// thread's locale, and resource strings.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win {

// Characters without a mapping become the code page's default character.
std::string ToThreadAnsi(std::wstring_view text);
// Stops at the first zero byte, as a C string would.
std::wstring FromThreadAnsi(std::string_view bytes);

std::wstring LoadResString(UINT id);

}  // namespace win
