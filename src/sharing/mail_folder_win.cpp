#include "sharing/mail_folder_win.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "sharing/private_folder_win.h"
#include "win32/random.h"

namespace {

// The temporary folder's path, as GetTempPath gives it, in UTF-16 units at the most.
constexpr DWORD kMaxTempPathUnits = 65536;
// The lock file in each run's folder.
constexpr wchar_t kLockName[] = L"run.lock";
// Tries at a fresh random name before giving up (a clash is practically impossible).
constexpr int kCreateTries = 4;
// The digits of win::RandomHexName.
constexpr size_t kRandomHexDigits = 32;

// The user's temporary folder with its trailing backslash; empty when the system has none.
std::wstring TempFolder() {
    std::vector<wchar_t> buffer(kMaxTempPathUnits, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size()) {
        return {};
    }
    std::wstring folder(buffer.data(), length);
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}

// Deletes the files directly in the folder (a run's folder holds no subfolders), then the
// folder. A file still open elsewhere stays, and so does the folder.
void DeleteFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L"*";
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                ::DeleteFileW((folder + found.cFileName).c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Exactly what Folder() makes: the prefix and 32 lowercase hexadecimal digits. Anything else
// with a similar name is not ours to delete.
bool IsRunFolderName(std::wstring_view name) {
    const std::wstring_view prefix = MailFolder::kFolderPrefix;
    if (name.size() != prefix.size() + kRandomHexDigits ||
        name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (wchar_t c : name.substr(prefix.size())) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) {
            return false;
        }
    }
    return true;
}

// Opens what is at the path itself, never what a link or junction there points at, with the
// access to delete it; invalid when it cannot be opened (a lock another run holds open without
// delete sharing among them).
win::UniqueFile OpenItself(const std::wstring& path, DWORD access, DWORD share) {
    return win::UniqueFile(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
}

// The attributes of what the handle holds, asked of the handle: the name may mean something
// else by now.
std::optional<DWORD> AttributesOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof(info))) {
        return std::nullopt;
    }
    return info.FileAttributes;
}

// Whether the handle holds the item of that name: its own name, asked of the handle, ends in
// it. A link or junction that got followed after all (a file system that resolves links itself,
// as a server sharing a Unix folder does) shows the name of where it leads instead.
bool HoldsItemNamed(HANDLE handle, std::wstring_view name) {
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    if (!::GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                        static_cast<DWORD>(buffer.size()))) {
        return false;
    }
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
    std::wstring_view path(info->FileName, info->FileNameLength / sizeof(wchar_t));
    while (!path.empty() && path.back() == L'\\') {
        path.remove_suffix(1);
    }
    const size_t slash = path.find_last_of(L'\\');
    const std::wstring_view last = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    return last.size() == name.size() &&
           ::CompareStringOrdinal(last.data(), static_cast<int>(last.size()), name.data(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

bool DeleteByHandle(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof(disposition)) != FALSE;
}

}  // namespace

void MailFolder::SweepRunFolder(const std::wstring& folder) {
    std::wstring_view folderName(folder);
    while (!folderName.empty() && folderName.back() == L'\\') {
        folderName.remove_suffix(1);
    }
    folderName = folderName.substr(folderName.find_last_of(L'\\') + 1);
    // Opened by its name alone, without the trailing separator: the folder itself.
    const std::wstring path = folder.substr(0, folder.find_last_not_of(L'\\') + 1);
    const win::UniqueFile directory =
        OpenItself(path, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                   FILE_SHARE_READ | FILE_SHARE_WRITE);
    const std::optional<DWORD> attributes =
        directory ? AttributesOf(directory.get()) : std::nullopt;
    if (!attributes || (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        !HoldsItemNamed(directory.get(), folderName)) {
        return;
    }
    // Listed through the handle: what is in this very folder.
    std::vector<std::wstring> names;
    std::vector<BYTE> buffer(64 * 1024);
    for (FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
         ::GetFileInformationByHandleEx(directory.get(), next, buffer.data(),
                                        static_cast<DWORD>(buffer.size()));
         next = FileIdBothDirectoryInfo) {
        for (size_t offset = 0;;) {
            const auto* entry =
                reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                names.emplace_back(name);
            }
            if (entry->NextEntryOffset == 0) {
                break;
            }
            offset += entry->NextEntryOffset;
        }
    }
    // The lock first: one that cannot be opened for deletion is held by a running instance.
    const auto lock = std::find(names.begin(), names.end(), kLockName);
    if (lock != names.end()) {
        std::rotate(names.begin(), lock, lock + 1);
    }
    for (const std::wstring& name : names) {
        const win::UniqueFile item =
            OpenItself(folder + name, DELETE | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        const std::optional<DWORD> kind = item ? AttributesOf(item.get()) : std::nullopt;
        // A run's folder holds files only; a folder inside is nobody's to empty, and a link
        // that was followed is not this folder's to delete.
        const bool deleted = kind && (*kind & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                             HoldsItemNamed(item.get(), name) && DeleteByHandle(item.get());
        if (!deleted && name == kLockName) {
            return;
        }
    }
    // Removed when its handle closes, once it is empty; a file still open elsewhere keeps it.
    DeleteByHandle(directory.get());
}

void MailFolder::SweepLeftovers() {
    const std::wstring temp = TempFolder();
    if (temp.empty()) {
        return;
    }
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = temp + kFolderPrefix + L"*";
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchLimitToDirectories, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::wstring> folders;
    do {
        // Only real folders: a link named like one is not followed into whatever it points at.
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && IsRunFolderName(found.cFileName)) {
            folders.push_back(temp + found.cFileName + L"\\");
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::wstring& folder : folders) {
        SweepRunFolder(folder);
    }
}

std::optional<std::wstring> MailFolder::Folder() {
    if (!m_folder.empty()) {
        return m_folder;
    }
    const std::wstring temp = TempFolder();
    if (temp.empty()) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kCreateTries; ++attempt) {
        const std::wstring folder = temp + kFolderPrefix + win::RandomHexName() + L"\\";
        // A new folder, never one that was there (whoever made it), that only the user and
        // the system may open: the temporary folder may be shared with other users.
        if (!CreatePrivateFolder(folder)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return std::nullopt;
        }
        m_lock.reset(::CreateFileW((folder + kLockName).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_lock) {
            ::RemoveDirectoryW(folder.c_str());
            return std::nullopt;
        }
        m_folder = folder;
        return m_folder;
    }
    return std::nullopt;
}

void MailFolder::DeleteAll() {
    if (m_folder.empty()) {
        return;
    }
    m_lock.reset();
    DeleteFolder(m_folder);
    m_folder.clear();
}
