#include "sharing/email_win.h"

#include <windows.h>

#include "canvas/canvas_export_win.h"
#include "sharing/email_files_win.h"
#include "sharing/email_page.h"
#include "sharing/email_sender_win.h"
#include "sharing/mail_folder_win.h"
#include "sharing/picture_file_win.h"
#include "win32/random_win.h"

void MailPicture(CCanvasExport& picture, const std::wstring& appFolder, CMailFolder& files) {
    // Without a folder of our own nothing is written anywhere (never into the current folder):
    // the mail program still opens its compose window, with nothing attached.
    std::wstring pagePath;
    if (const std::optional<std::wstring> folder = files.Folder()) {
        const std::wstring pictureName = EmailPictureName(win::RandomHexName());
        pagePath = *folder + EmailPageName(win::RandomHexName());
        (void)WritePictureFile(picture, *folder + pictureName, PictureFileMode::CreateNew);
        const std::wstring templateText =
            ReadAnsiTextFile(appFolder + L"\\" + kEmailTemplateName).value_or(std::wstring());
        const std::wstring page =
            BuildEmailPage(templateText, EmailPictureUrl(*folder, pictureName));
        (void)WriteAnsiTextFile(pagePath, page);
    }

    CEmailSender sender;
    sender.SendMail(L"", pagePath);
}

std::wstring GetDefaultMailClient() {
    return ReadDefaultMailClient(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE);
}
