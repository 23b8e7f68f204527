#include "sharing/safe_file_win.h"

#include <algorithm>

#include "win32/handles_win.h"
#include "win32/random.h"

namespace {

// The folder part of a path, with its separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

bool IsDevice(const std::wstring& path) {
    win::UniqueFile probe(::CreateFileW(path.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe && ::GetFileType(probe.get()) != FILE_TYPE_DISK;
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteDevice(const std::wstring& path, const FileWriter& write) {
    win::UniqueFile device(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    return device && write(device.get());
}

}  // namespace

bool WriteAllBytes(HANDLE file, const void* bytes, size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, next, piece, &written, nullptr) || written != piece) {
            return false;
        }
        next += piece;
        size -= piece;
    }
    return true;
}

bool WriteNewFile(const std::wstring& path, const FileWriter& write) {
    // CREATE_NEW fails on anything already there, a link included: nothing else is written.
    win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    bool written = false;
    try {
        written = write(file.get()) && ::FlushFileBuffers(file.get());
    } catch (...) {
        // A writer that throws (memory for a large picture, a length beyond a 32-bit size) has
        // failed as much as one that returns false: its piece of a picture must not stay.
        written = false;
    }
    if (written) {
        return true;
    }
    file.reset();
    ::DeleteFileW(path.c_str());
    return false;
}

bool WriteFileReplacing(const std::wstring& path, const FileWriter& write) {
    if (IsDevice(path)) {
        return WriteDevice(path, write);
    }
    // A folder where the file should go is never a picture to replace.
    if (IsFolder(path)) {
        return false;
    }
    const std::wstring fresh = FolderOf(path) + L"~snapwick-" + win::RandomHexName() + L".tmp";
    if (!WriteNewFile(fresh, write)) {
        return false;
    }
    if (Exists(path)) {
        // The system's replace keeps what the user set on the old file: its access list and
        // owner, its attributes, its creation time and short name, and what other hard links
        // to it see. A plain move would put a new file with the folder's defaults in its place.
        if (::ReplaceFileW(path.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr)) {
            return true;
        }
        // Only this error leaves the old file gone (without a backup name): the new picture
        // then takes its place by the move below, not lost with it.
        if (::GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT || Exists(path)) {
            ::DeleteFileW(fresh.c_str());
            return false;
        }
    }
    // No file there yet: the move, in one step, with nothing of the new file left on failure.
    if (::MoveFileExW(fresh.c_str(), path.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    ::DeleteFileW(fresh.c_str());
    return false;
}
