// Choosing the upload server in the account server dialog.
#include "editor/snapwick_dlg_win.h"

void CSnapwickDlg::ChooseAccountServer() {}
