// Sending the composed picture through the user's mail program: the picture and a page that links
// to it go to the temporary folder, the page to the mail program.
#include "editor/snapwick_dlg_win.h"

#include <vector>

#include "canvas/canvas_export_win.h"
#include "sharing/email_files_win.h"
#include "sharing/email_page.h"
#include "sharing/email_sender_win.h"

void CSnapwickDlg::SendByEmail() {
    std::vector<wchar_t> buffer(65536, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    const std::wstring tempFolder(buffer.data(), length < buffer.size() ? length : 0);
    // Two readings of the clock; the names may carry different numbers.
    const std::wstring pictureName = EmailPictureName(::GetTickCount());
    const std::wstring pageName = EmailPageName(::GetTickCount());
    const std::wstring picturePath = TempFilePath(tempFolder, pictureName);
    const std::wstring pagePath = TempFilePath(tempFolder, pageName);

    (void)Export().SaveToFile(picturePath);
    const std::wstring templateText =
        ReadAnsiTextFile(m_settings.m_strAppFolder + L"\\" + kEmailTemplateName)
            .value_or(std::wstring());
    const std::wstring page =
        BuildEmailPage(templateText, EmailPictureUrl(tempFolder, pictureName));
    (void)WriteAnsiTextFile(pagePath, page);

    // Recorded before the mail library runs: it may keep this thread in its compose window
    // while the program is told to end, and the files must go with the window all the same.
    m_tempFiles.push_back(pagePath);
    m_tempFiles.push_back(picturePath);

    CEmailSender sender;
    sender.SendMail(L"", pagePath);
}

std::wstring GetDefaultMailClient() {
    return ReadDefaultMailClient(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE);
}
