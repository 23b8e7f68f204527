// Submitting the composed picture to the change-request server.
#pragma once

#include <windows.h>

#include <string>

class AppSettings;
class CanvasExport;

// Writes the picture as JPEG into memory and runs the upload dialog over it, owned by `owner`:
// into a new change request, or into the existing one numbered `workOrder`. True when the
// server took the picture and its page is open in the browser. A failure is said in a
// "Transfer failed" box; a cancel says nothing. Without a picture nothing is sent, and that is a
// failure.
bool UploadPicture(HWND owner, CanvasExport& picture, bool addToExisting,
                   const std::wstring& workOrder, const AppSettings& settings);
