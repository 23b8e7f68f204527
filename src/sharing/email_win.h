// Sending the composed picture through the user's mail program: the picture and a page that links
// to it go to the temporary folder, the page to the mail program.
#pragma once

#include <string>
#include <vector>

class CCanvasExport;

// Writes the picture and the page filled from the template beside the program (in appFolder)
// into the temporary folder, adds both paths to tempFiles before the mail program is called (it
// may keep this thread in its compose window while the program is told to end), and hands the
// page to the default mail client. Shows nothing: a file that cannot be written or a mail
// program that fails goes unsaid.
void MailPicture(CCanvasExport& picture, const std::wstring& appFolder,
                 std::vector<std::wstring>& tempFiles);

// The name of the default mail client of the system, empty when none is set.
std::wstring GetDefaultMailClient();
