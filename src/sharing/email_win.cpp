// Sending the composed picture through the user's mail program.
#include "editor/snapwick_dlg_win.h"

void CSnapwickDlg::SendByEmail() {}

std::wstring GetDefaultMailClient() { return {}; }
