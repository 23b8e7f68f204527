// The notification icon's picture during a delayed capture: the seconds left as a white numeral on
// a round badge, so the user sees the count at a glance.
#pragma once

#include <windows.h>

#include "win32/handles_win.h"

// The badge's colour, and the numeral's.
inline constexpr COLORREF kCountdownBadgeColour = RGB(0, 99, 177);
inline constexpr COLORREF kCountdownNumeralColour = RGB(255, 255, 255);

// An icon of `side` pixels (the notification area's small icon size for the monitor's DPI) showing
// the number; null when the system could not make it. Outside the badge it is transparent.
win::UniqueIcon MakeCountdownIcon(int secondsLeft, int side);
