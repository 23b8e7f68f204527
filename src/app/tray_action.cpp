#include "app/tray_action.h"

namespace {

// Mouse message numbers of the window system.
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kLButtonDblClk = 0x0203;
constexpr uint32_t kRButtonDown = 0x0204;

}  // namespace

TrayAction TrayActionFor(uint32_t mouseMessage) {
    switch (mouseMessage) {
        case kLButtonDown:
            return TrayAction::TakeScreenshot;
        case kLButtonDblClk:
            return TrayAction::ShowEditor;
        case kRButtonDown:
            return TrayAction::ShowMenu;
        default:
            return TrayAction::None;
    }
}
