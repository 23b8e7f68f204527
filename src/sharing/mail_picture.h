// Sending the composed picture through the user's mail program: the picture and a page that links
// to it go to the temporary folder, the page to the mail program.
#pragma once

#include <string>

class CanvasExport;
class MailFolder;

// Writes the picture and the page filled from the template beside the program (in appFolder)
// as new files with unpredictable names into the run's mail folder, and hands the page to the
// default mail client. The files go with the folder (the mail program may keep this thread in
// its compose window while the program is told to end). Shows nothing: a file that cannot be
// written or a mail program that fails goes unsaid.
void MailPicture(CanvasExport& picture, const std::wstring& appFolder, MailFolder& files);

// The name of the default mail client of the system, empty when none is set.
std::wstring GetDefaultMailClient();
