// Saving the composed picture to a file the user chooses, and copying it to the clipboard.
#include "editor/snapwick_dlg_win.h"

void CSnapwickDlg::SaveToDisk() {}

void CSnapwickDlg::CopyToClipboard() {}
