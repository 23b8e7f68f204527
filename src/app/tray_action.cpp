/*
 * Maps the icon's mouse events to actions. Windows reports a double click's first press as a plain
 * button down, so TakeScreenshot comes before ShowEditor.
 */
#include "app/tray_action.h"

TrayAction TrayActionFor(TrayMouseEvent event) {
    switch (event) {
        case TrayMouseEvent::LeftButtonDown:
            return TrayAction::TakeScreenshot;
        case TrayMouseEvent::LeftDoubleClick:
            return TrayAction::ShowEditor;
        case TrayMouseEvent::RightButtonDown:
            return TrayAction::ShowMenu;
        case TrayMouseEvent::Other:
            break;
    }
    return TrayAction::None;
}
