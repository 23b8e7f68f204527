/*
 * Loads the icon from the running executable's resources. LR_SHARED is not passed, so each call
 * creates a separate icon that the returned handle object must destroy.
 */
#include "ui/program_icon_win.h"

#include "resources/resource.h"

win::UniqueIcon LoadProgramIcon() {
    return win::UniqueIcon(
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SNAPWICK),
                                        IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)));
}

win::UniqueIcon LoadProgramIconOfSize(int size) {
    return win::UniqueIcon(
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SNAPWICK),
                                        IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}
