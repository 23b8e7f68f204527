/*
 * Translates the three mouse messages the icon reacts to; the rest become Other, for which
 * TrayActionFor returns None.
 */
#include "app/tray_action_win.h"

TrayMouseEvent TrayMouseEventOf(UINT mouseMessage) {
    switch (mouseMessage) {
        case WM_LBUTTONDOWN:
            return TrayMouseEvent::LeftButtonDown;
        case WM_LBUTTONDBLCLK:
            return TrayMouseEvent::LeftDoubleClick;
        case WM_RBUTTONDOWN:
            return TrayMouseEvent::RightButtonDown;
        default:
            return TrayMouseEvent::Other;
    }
}
