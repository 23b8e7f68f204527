#include "ui/edit_ex_win.h"

CEditEx::CEditEx() {
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) {
           Fire(&CEditExEvents::OnEditClicked);
           return Default();
       }));
}
