// Submitting the composed picture to the change-request server.
#include "editor/snapwick_dlg_win.h"

void CSnapwickDlg::SubmitToServer() {}
