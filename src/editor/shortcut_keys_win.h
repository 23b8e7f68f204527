// When a key the editor reads as Ctrl+key is a shortcut and when it is text being typed.
#pragma once

#include <windows.h>

// Whether the key message being handled was sent with Ctrl held down and Alt up, as the message
// queue saw the keyboard when the message was made. A Ctrl pressed and released before, which
// the system's "pressed since the last query" bit still remembers, is no shortcut; nor is AltGr,
// which the system reports as Ctrl+Alt: on many layouts it types letters (ś, ż, €, ...).
bool IsShortcutKeyState();
