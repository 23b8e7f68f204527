// What a mouse message on the notification-area icon asks of the editor.
#pragma once

#include <cstdint>

enum class TrayAction {
    None,
    TakeScreenshot,  // left button down: to the foreground, then capture (or show)
    ShowEditor,      // double click: show again, restored if minimized
    ShowMenu,        // right button down: the icon's menu at the mouse
};

// mouseMessage is the lParam of the icon's callback message (WM_LBUTTONDOWN and friends).
TrayAction TrayActionFor(uint32_t mouseMessage);
