/*
 * Moves 8-bit text between disk and wide strings. Reading gathers raw bytes and converts them once
 * at the end, so a multi-byte character split between two chunks still comes out whole. Writing
 * converts first, then lets WriteNewFile supply the handle for the bytes.
 */
#include "sharing/email_files.h"

#include <windows.h>

#include <vector>

#include "sharing/safe_file_win.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"

std::optional<std::wstring> ReadAnsiTextFile(const std::wstring& path, size_t maxBytes) {
    win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    // Read in pieces and stop at the first zero byte: a binary file ends its text early and is
    // never read to its end.
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read,
                        nullptr)) {
            return std::wstring();
        }
        if (read == 0) {
            break;
        }
        const std::string_view piece(chunk.data(), read);
        const size_t zero = piece.find('\0');
        // Without a zero byte, find gives npos and substr takes the whole piece.
        const std::string_view text = piece.substr(0, zero);
        // The held bytes never exceed maxBytes, so the subtraction cannot wrap. With a limit of 10
        // and 8 held, 2 more are taken and 3 give the empty text.
        if (text.size() > maxBytes - bytes.size()) {
            return std::wstring();
        }
        bytes += text;
        if (zero != std::string_view::npos) {
            break;
        }
    }
    return win::FromThreadAnsi(bytes);
}

bool WriteAnsiTextFile(const std::wstring& path, std::wstring_view text) {
    const std::string bytes = win::ToThreadAnsi(text);
    return WriteNewFile(
        path, [&](HANDLE file) { return WriteAllBytes(file, bytes.data(), bytes.size()); });
}
