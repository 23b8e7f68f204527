#include "sharing/mail_folder_win.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "win32/random_win.h"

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
    const std::wstring_view prefix = CMailFolder::kFolderPrefix;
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

}  // namespace

void CMailFolder::SweepLeftovers() {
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
        // A lock that cannot be deleted is held by a running instance: its folder stays.
        const std::wstring lock = folder + kLockName;
        if (!::DeleteFileW(lock.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            continue;
        }
        DeleteFolder(folder);
    }
}

std::optional<std::wstring> CMailFolder::Folder() {
    if (!m_strFolder.empty()) {
        return m_strFolder;
    }
    const std::wstring temp = TempFolder();
    if (temp.empty()) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kCreateTries; ++attempt) {
        const std::wstring folder = temp + kFolderPrefix + win::RandomHexName() + L"\\";
        // A new folder, never one that was there (whoever made it).
        if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return std::nullopt;
        }
        m_hLock.reset(::CreateFileW((folder + kLockName).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_hLock) {
            ::RemoveDirectoryW(folder.c_str());
            return std::nullopt;
        }
        m_strFolder = folder;
        return m_strFolder;
    }
    return std::nullopt;
}

void CMailFolder::DeleteAll() {
    if (m_strFolder.empty()) {
        return;
    }
    m_hLock.reset();
    DeleteFolder(m_strFolder);
    m_strFolder.clear();
}
