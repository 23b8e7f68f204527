/*
 * The listeners are told first; Default() then lets the edit act.
 */
#include "ui/edit_ex_win.h"

NotifyingEdit::NotifyingEdit() {
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) {
           Fire(&NotifyingEditEvents::OnEditClicked);
           return Default();
       }));
}
