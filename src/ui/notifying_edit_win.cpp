#include "ui/notifying_edit_win.h"

NotifyingEdit::NotifyingEdit() {
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) {
           Fire(&NotifyingEditEvents::OnEditClicked);
           return Default();
       }));
}
