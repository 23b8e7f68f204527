/*
 * Converts text in two passes, one call to measure and one to fill a string of exactly that size,
 * and copies strings out of the program's resources. Failure and empty input both come back as an
 * empty string.
 */
#include "win32/text_win.h"

#include <climits>

namespace win {

std::string ToThreadAnsi(std::wstring_view text) {
    // The API takes an int length and treats zero as an error, so both cases are turned away
    // before the cast.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int needed =
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string bytes(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, bytes.data(), needed, nullptr,
                          nullptr);
    return bytes;
}

std::wstring FromThreadAnsi(std::string_view bytes) {
    const size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
        bytes = bytes.substr(0, zero);
    }
    if (bytes.empty() || bytes.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring text(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), length, text.data(), needed);
    return text;
}

std::wstring LoadResString(UINT id) {
    const wchar_t* resource = nullptr;
    // With a buffer size of 0 LoadStringW stores a pointer to the resource itself. That text need
    // not end in a zero, so it is copied by length.
    const int length =
        ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || resource == nullptr) {
        return {};
    }
    return std::wstring(resource, static_cast<size_t>(length));
}

}  // namespace win
