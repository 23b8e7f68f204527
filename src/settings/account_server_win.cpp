// Choosing the upload server in the account server dialog.
#include "editor/snapwick_dlg_win.h"
#include "settings/dlg_settings_ex_win.h"

void CSnapwickDlg::ChooseAccountServer() {
    CDlgSettingsEx dialog(m_settings.m_arrServers, m_settings.m_nServerIndex);
    dialog.DoModal(m_hWnd);
    // Whether saved or cancelled: the dialog's list replaces the settings' one and is trimmed,
    // so a long list from the registry shrinks here too.
    StoreAccountServers(dialog.Result(), m_settings);
}
