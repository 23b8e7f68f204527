// Stand-ins for the platform's conversion to 8-bit text.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Like the Western European ANSI code page for the characters tests use: Latin-1 passes, every
// other character becomes "?".
inline std::string AnsiLatin1(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<uint32_t>(c) < 0x100 ? static_cast<char>(c) : '?';
    }
    return out;
}

// A multi-byte code page, to show that lengths are counted in bytes. Characters up to U+FFFF.
inline std::string Utf8(std::wstring_view text) {
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace testing_support
