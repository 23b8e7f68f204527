#include "ui/edit_ex_win.h"

CEditEx::CEditEx() {
    On(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) -> LRESULT {
        Fire(&CEditExEvents::OnEditClicked);
        return Default();
    });
}
