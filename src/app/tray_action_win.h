// The mouse messages the shell reports for the notification-area icon, in the program's terms.
#pragma once

#include <windows.h>

#include "app/tray_action.h"

TrayMouseEvent TrayMouseEventOf(UINT mouseMessage);
