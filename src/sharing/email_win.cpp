#include "sharing/email_win.h"

#include <windows.h>

#include "canvas/canvas_export_win.h"
#include "sharing/email_files_win.h"
#include "sharing/email_page.h"
#include "sharing/email_sender_win.h"

namespace {

// The temporary folder's path, as GetTempPath gives it, in UTF-16 units at the most.
constexpr DWORD kMaxTempPathUnits = 65536;

}  // namespace

void MailPicture(CCanvasExport& picture, const std::wstring& appFolder,
                 std::vector<std::wstring>& tempFiles) {
    std::vector<wchar_t> buffer(kMaxTempPathUnits, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    const std::wstring tempFolder(buffer.data(), length < buffer.size() ? length : 0);
    // Two readings of the clock; the names may carry different numbers.
    const std::wstring pictureName = EmailPictureName(::GetTickCount());
    const std::wstring pageName = EmailPageName(::GetTickCount());
    const std::wstring picturePath = TempFilePath(tempFolder, pictureName);
    const std::wstring pagePath = TempFilePath(tempFolder, pageName);

    (void)picture.SaveToFile(picturePath);
    const std::wstring templateText =
        ReadAnsiTextFile(appFolder + L"\\" + kEmailTemplateName).value_or(std::wstring());
    const std::wstring page =
        BuildEmailPage(templateText, EmailPictureUrl(tempFolder, pictureName));
    (void)WriteAnsiTextFile(pagePath, page);

    // Recorded before the mail library runs: it may keep this thread in its compose window
    // while the program is told to end, and the files must go with the window all the same.
    tempFiles.push_back(pagePath);
    tempFiles.push_back(picturePath);

    CEmailSender sender;
    sender.SendMail(L"", pagePath);
}

std::wstring GetDefaultMailClient() {
    return ReadDefaultMailClient(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE);
}
