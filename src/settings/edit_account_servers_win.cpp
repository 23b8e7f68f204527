/*
 * Runs the modal dialog on a copy of the servers, then moves the resulting model into the
 * settings.
 */
#include "settings/edit_account_servers_win.h"

#include "settings/app_settings.h"
#include "settings/account_server_dialog_win.h"

void EditAccountServers(HWND owner, AppSettings& settings) {
    AccountServerDialog dialog(settings.m_servers, settings.m_serverIndex);
    dialog.DoModal(owner);
    StoreAccountServers(dialog.Result(), settings);
}
