// Saving the composed picture to a file the user chooses (the clipboard's formats are
// ClipboardPicture's).
#pragma once

#include <windows.h>

class CanvasExport;

// Asks for a file name and type (JPEG, the default, or PNG) in the save dialog, replacing a file
// only after the user agrees, and saves the picture there in the format that the extension typed
// names, or else in the chosen type's. A picture that cannot be saved is said in an "Error" box
// owned by `owner`; nothing happens when the user cancels.
void SavePictureAs(HWND owner, CanvasExport& picture);
