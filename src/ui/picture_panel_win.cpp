/*
 * Reads the size of the picture control's bitmap and gives it to the panel, which stays unchanged
 * when no bitmap is available.
 */
#include "ui/picture_panel_win.h"

void FitPanelToPicture(HWND panel, HWND picture) {
    auto bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) == 0) {
        return;
    }
    ::SetWindowPos(panel, nullptr, 0, 0, info.bmWidth, info.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
