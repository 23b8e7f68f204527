// What a mouse event on the notification-area icon asks of the editor.
#pragma once

// The mouse events of the icon, in the program's terms; the Win32 layer maps the mouse messages
// the shell reports onto them.
enum class TrayMouseEvent {
    LeftButtonDown,
    LeftDoubleClick,
    RightButtonDown,
    Other,  // moves, releases, the middle button
};

enum class TrayAction {
    None,
    TakeScreenshot,  // left button down: to the foreground, then capture (or show)
    ShowEditor,      // double click: show again, restored if minimized
    ShowMenu,        // right button down: the icon's menu at the mouse
};

TrayAction TrayActionFor(TrayMouseEvent event);
