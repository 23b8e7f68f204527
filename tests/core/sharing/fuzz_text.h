// Turns a fuzzer's bytes into program text: every byte is a character of its own value, and
// 0xFF hi lo is the 16-bit unit hi*256+lo, so that surrogates and other wide characters are
// reachable while plain corpus files stay readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_support {

inline std::wstring WideText(std::string_view bytes) {
    std::wstring text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b == 0xFF && i + 2 < bytes.size()) {
            text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i + 1]) << 8 |
                                         static_cast<uint8_t>(bytes[i + 2]));
            i += 2;
        } else {
            text += static_cast<wchar_t>(b);
        }
    }
    return text;
}

// Splits at the first zero byte; no zero byte gives everything as the first part.
inline std::pair<std::string_view, std::string_view> SplitAtZero(std::string_view bytes) {
    const size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos) {
        return {bytes, {}};
    }
    return {bytes.substr(0, zero), bytes.substr(zero + 1)};
}

// A broken invariant is a crash, which is what the fuzzer reports.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace fuzz_support
