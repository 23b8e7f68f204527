/*
 * Maps SB_* codes to the editor's requests; codes without a case, such as SB_LINEDOWN, become
 * Other.
 */
#include "editor/scroll_request_win.h"

ScrollRequest ScrollRequestOf(int requestCode) {
    switch (requestCode) {
        case SB_THUMBTRACK:
            return ScrollRequest::ThumbTrack;
        case SB_TOP:
            return ScrollRequest::Top;
        case SB_BOTTOM:
            return ScrollRequest::Bottom;
        default:
            return ScrollRequest::Other;
    }
}
