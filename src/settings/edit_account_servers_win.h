// Choosing the upload server in the account server dialog.
#pragma once

#include <windows.h>

class AppSettings;

// Runs the account server dialog, owned by `owner`, over the settings' servers. Whether saved
// or cancelled, the dialog's list replaces the settings' one and is trimmed, so a long list from
// the registry shrinks here too; the current server is the one the dialog leaves.
void EditAccountServers(HWND owner, AppSettings& settings);
