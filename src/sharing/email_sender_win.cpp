/*
 * Finds the user's default mail client in the registry, loads a mail library to suit it and has
 * that library compose a message holding a page. SendMail runs the steps in order, each needing
 * the result of the one before: client name, library choice, loaded module, entry point, message.
 * It returns at the first of these that yields nothing. The message is built, with a reader for
 * the page file passed along, only once the entry point is found.
 */
#include "sharing/email_sender_win.h"

#include <vector>

#include "sharing/email_files.h"
#include "win32/text_win.h"

namespace {

constexpr DWORD kRegistryTextUnits = 65535;

}  // namespace

std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* subKey,
                                             const wchar_t* valueName) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, subKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const win::UniqueKey key(opened);
    // One unit more than the value may fill, so the text is terminated even when the stored
    // value is not.
    std::vector<wchar_t> buffer(kRegistryTextUnits + 1, L'\0');
    DWORD type = REG_NONE;
    // The registry counts in bytes: 65535 units make 131070, one unit less than the buffer holds,
    // so the call cannot overwrite the final zero.
    DWORD size = kRegistryTextUnits * sizeof(wchar_t);
    if (::RegQueryValueExW(key.get(), valueName, nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    return std::wstring(buffer.data());
}

std::wstring ReadDefaultMailClient(HKEY userRoot, HKEY machineRoot) {
    // The user's own choice goes first; a value that is present but empty counts as no choice and
    // falls through to the machine's.
    for (HKEY root : {userRoot, machineRoot}) {
        std::optional<std::wstring> name = ReadRegistryText(root, kMailClientsKey, nullptr);
        if (name && !name->empty()) {
            return *name;
        }
    }
    return {};
}

win::UniqueModule LoadMailLibrary(const MailLibraryChoice& choice) {
    if (!choice.systemLibrary) {
        // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR needs a full path, because the folder it adds to the
        // search is taken from that path.
        if (!IsFullPath(choice.path)) {
            return {};
        }
        // The library's own dependencies come from its folder and the system folder only, never
        // from PATH or the current folder.
        return win::UniqueModule(
            ::LoadLibraryExW(choice.path.c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    return win::UniqueModule(
        ::LoadLibraryExW(choice.path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

ULONG SendMapiMessage(LPMAPISENDMAIL sendMail, ULONG_PTR uiParam, const MailMessage& message) {
    // Every text the message points to lives here until the call returns.
    std::string subject = win::ToThreadAnsi(message.subject);
    std::string noteText = message.noteText ? win::ToThreadAnsi(*message.noteText) : "";
    std::vector<std::string> names;
    // Two names per attachment, reserved up front: if the vector grew, its strings would move and
    // the pointers already stored in files could dangle.
    names.reserve(message.attachments.size() * 2);
    std::vector<MapiFileDesc> files;
    for (const MailAttachment& attachment : message.attachments) {
        MapiFileDesc file{};
        file.nPosition = attachment.position;
        file.lpszPathName = names.emplace_back(win::ToThreadAnsi(attachment.pathName)).data();
        file.lpszFileName = names.emplace_back(win::ToThreadAnsi(attachment.fileName)).data();
        files.push_back(file);
    }
    MapiMessage mapi{};
    mapi.lpszSubject = subject.data();
    // A message without text passes null; the empty noteText above only stands in so that there is
    // something to declare.
    mapi.lpszNoteText = message.noteText ? noteText.data() : nullptr;
    mapi.nFileCount = static_cast<ULONG>(files.size());
    mapi.lpFiles = files.empty() ? nullptr : files.data();
    return sendMail(lhSessionNull, uiParam, &mapi, MAPI_DIALOG, 0);
}

void EmailSender::SendMail(const std::wstring& subject, const std::wstring& filePath) {
    const std::wstring client = ReadDefaultMailClient(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE);
    std::optional<std::wstring> thunderbirdLibrary;
    if (IsThunderbirdClient(client)) {
        thunderbirdLibrary =
            ReadRegistryText(HKEY_LOCAL_MACHINE, kThunderbirdClientKey, kThunderbirdLibraryValue);
    }
    const std::optional<MailLibraryChoice> choice = ChooseMailLibrary(client, thunderbirdLibrary);
    if (!choice) {
        return;
    }
    // Must outlive the call at the end, since sendMail points into this module's code.
    const win::UniqueModule library = LoadMailLibrary(*choice);
    if (!library) {
        return;
    }
    const auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(
        reinterpret_cast<void*>(::GetProcAddress(library.get(), "MAPISendMail")));
    if (sendMail == nullptr) {
        return;
    }
    const MailMessage message = BuildMailMessage(
        subject, filePath, client,
        [](std::wstring_view path) { return ReadAnsiTextFile(std::wstring(path)); });
    // A cancelled compose window or a mail program that is not set up is not an error to report.
    (void)SendMapiMessage(sendMail, m_parentWindow, message);
}
