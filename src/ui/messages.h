// Private window messages of Snapwick, numbered from WM_USER. Plain numbers so that the portable
// core and the Win32 layer share them.
#pragma once

#include <cstdint>

inline constexpr uint32_t kWmUser = 0x0400;

inline constexpr uint32_t UM_TRAY_NOTIFY = kWmUser + 1;    // the shell, for the tray icon
inline constexpr uint32_t UM_TEXT_EDIT = kWmUser + 4;      // a text item's hidden window
inline constexpr uint32_t UM_SUBMIT = kWmUser + 5;         // submit panel -> editor, sent
inline constexpr uint32_t UM_UPLOAD_DONE = kWmUser + 6;    // upload worker -> upload dialog
inline constexpr uint32_t UM_SAVE_TO_DISK = kWmUser + 7;   // submit panel -> editor, sent
inline constexpr uint32_t UM_SEND_EMAIL = kWmUser + 8;     // submit panel -> editor, sent
inline constexpr uint32_t UM_QUIT_REQUEST = kWmUser + 100;  // Haltrix or a second start -> editor

// The editor window's caption, with its trailing blank: Haltrix and a second Snapwick find the
// running instance by it.
inline constexpr wchar_t kEditorWindowTitle[] = L"Korvelnet Pixquill ";
