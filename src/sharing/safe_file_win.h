// Writing a file so that a failure never costs the file that was there: the bytes go to a new
// file in the same folder, which then takes the target's place in one step.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// Writes the file's bytes into the open file; false when any write failed.
using FileWriter = std::function<bool(HANDLE file)>;

// Writes all of the bytes; false on any failure or a short write.
bool WriteAllBytes(HANDLE file, const void* bytes, size_t size);

// Creates a new file with a name no other program can predict in the target's folder, writes it
// through `write` and flushes it. An existing target is replaced by the system's replace, which
// keeps the old file's access list, owner, attributes and hard links; a new one is moved into
// place with write-through. On any failure, a writer that throws included, the new file is
// removed and the target is exactly as it was; the file written is exactly what `write` wrote,
// whatever size the old one had. A target that is a device (not a
// file on a disk) is written directly: there is no old picture to keep and nothing to replace.
bool WriteFileReplacing(const std::wstring& path, const FileWriter& write);

// Creates the file, which must not exist yet (never opened through an existing file or link),
// writes it through `write` and flushes it; on failure, a writer that throws included, nothing of
// it is left.
bool WriteNewFile(const std::wstring& path, const FileWriter& write);
