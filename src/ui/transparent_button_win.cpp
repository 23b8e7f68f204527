/*
 * Answers the colour messages its parent hands back with a hollow brush and claims erasing as
 * done, so the pixels behind stay.
 */
#include "ui/transparent_button_win.h"

TransparentButton::TransparentButton() {
    On(WM_ERASEBKGND, win::crack::NoArgs([] { return TRUE; }));
}

bool TransparentButton::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) {
        return false;
    }
    ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    return true;
}
