/*
 * Reports a left press to the listener before the default handling runs.
 */
#include "ui/notifying_edit_win.h"

NotifyingEdit::NotifyingEdit() {
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) {
           if (m_listener != nullptr) {
               m_listener->OnEditClicked();
           }
           return Default();
       }));
}
