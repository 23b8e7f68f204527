/*
 * Hands the dialog a copy of the servers, then stores its model whatever DoModal returned.
 */
#include "settings/account_server_win.h"

#include "settings/app_settings.h"
#include "settings/dlg_settings_ex_win.h"

void EditAccountServers(HWND owner, AppSettings& settings) {
    AccountServerDialog dialog(settings.m_arrServers, settings.m_nServerIndex);
    dialog.DoModal(owner);
    StoreAccountServers(dialog.Result(), settings);
}
