// The e-mail flow's 8-bit text files: the page template beside the program and the filled page
// in the temporary folder, both in the ANSI code page of the thread's locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How much of a text file is read. A page template is a few kilobytes; the bound keeps a huge
// file (or a device that never ends) from running the program out of memory.
inline constexpr size_t kMaxEmailFileBytes = size_t{16} << 20;

// The file's bytes up to the first zero byte, converted from the thread's ANSI code page. Nothing
// when the file cannot be opened; empty when more than maxBytes bytes come before the first zero
// byte or the end, or when reading fails part of the way.
std::optional<std::wstring> ReadAnsiTextFile(const std::wstring& path,
                                             size_t maxBytes = kMaxEmailFileBytes);

// Creates the file, which must not exist yet (never written through an existing file or link),
// and writes the text in the thread's ANSI code page, without a byte-order mark or a terminating
// zero. False when the file cannot be created or written; then nothing of it is left.
bool WriteAnsiTextFile(const std::wstring& path, std::wstring_view text);
