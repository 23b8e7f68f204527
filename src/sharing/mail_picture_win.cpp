#include "sharing/mail_picture.h"

#include <windows.h>

#include "canvas/canvas_export_win.h"
#include "sharing/email_files.h"
#include "sharing/email_page.h"
#include "sharing/email_sender_win.h"
#include "sharing/mail_folder_win.h"
#include "sharing/picture_file.h"
#include "win32/random.h"

void MailPicture(CanvasExport& picture, const std::wstring& appFolder, MailFolder& files) {
    // Without a folder of our own nothing is written anywhere (never into the current folder),
    // and without the picture no page is: the mail program still opens its compose window,
    // with nothing attached.
    std::wstring pagePath;
    if (const std::optional<std::wstring> folder = files.Folder()) {
        const std::wstring pictureName = EmailPictureName(win::RandomHexName());
        if (WritePictureFile(picture, *folder + pictureName, PictureFileMode::CreateNew)) {
            pagePath = *folder + EmailPageName(win::RandomHexName());
            const std::wstring templateText =
                ReadAnsiTextFile(appFolder + L"\\" + kEmailTemplateName).value_or(std::wstring());
            const std::wstring page =
                BuildEmailPage(templateText, EmailPictureUrl(*folder, pictureName));
            if (!WriteAnsiTextFile(pagePath, page)) {
                pagePath.clear();
            }
        }
    }

    EmailSender sender;
    sender.SendMail(std::wstring(), pagePath);  // no subject
}

std::wstring GetDefaultMailClient() {
    return ReadDefaultMailClient(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE);
}
