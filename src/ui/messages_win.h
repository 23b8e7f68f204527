// Private window messages of Snapwick, numbered from WM_USER, and the crackers of those that carry
// a value.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "win32/window_win.h"

inline constexpr UINT UM_TRAY_NOTIFY = WM_USER + 1;     // the shell, for the tray icon
inline constexpr UINT UM_TEXT_EDIT = WM_USER + 4;       // a text item's hidden window
inline constexpr UINT UM_SUBMIT = WM_USER + 5;          // submit panel -> editor, sent
inline constexpr UINT UM_UPLOAD_DONE = WM_USER + 6;     // upload worker -> upload dialog
inline constexpr UINT UM_SAVE_TO_DISK = WM_USER + 7;    // submit panel -> editor, sent
inline constexpr UINT UM_SEND_EMAIL = WM_USER + 8;      // submit panel -> editor, sent
inline constexpr UINT UM_QUIT_REQUEST = WM_USER + 100;  // Haltrix or a second start -> editor

// The editor window's caption, with its trailing blank: Haltrix and a second Snapwick find the
// running instance by it.
inline constexpr wchar_t kEditorWindowTitle[] = L"Korvelnet Pixquill ";

// UM_SUBMIT, UM_SAVE_TO_DISK and UM_SEND_EMAIL make the editor upload, save or mail the last
// capture, which stays in the editor after it hides. Only its own submit panel may ask: the panel
// sends them from the editor's thread with this run's token in wParam and lParam, a random value
// no other process knows, so copies other programs post or send (an HWND_BROADCAST of the same
// numbers among them) are ignored.
struct OwnCommandToken {
    WPARAM wParam;
    LPARAM lParam;
};
OwnCommandToken OwnCommandTokenOfThisRun();
// Whether a message with these values came from this program's own thread with the token.
bool IsOwnCommand(WPARAM wParam, LPARAM lParam);

template <class F>
win::Window::Handler CrackOwnCommand(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        if (IsOwnCommand(wParam, lParam)) {
            f();
        }
        return 0;
    };
}

// UM_TRAY_NOTIFY: the mouse message on the icon (WM_LBUTTONDOWN and friends), in lParam.
template <class F>
win::Window::Handler CrackTrayNotify(F f) {
    return [f = std::move(f)](WPARAM, LPARAM lParam) mutable -> LRESULT {
        return win::crack::Answer(f, static_cast<UINT>(lParam));
    };
}

// UM_UPLOAD_DONE: the upload worker's result in wParam and the token of its upload in lParam.
template <class F>
win::Window::Handler CrackUploadDone(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return win::crack::Answer(f, static_cast<uint32_t>(wParam), lParam);
    };
}
