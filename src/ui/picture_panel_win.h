// Panels whose look is one background picture.
#pragma once

#include <windows.h>

// Sizes a child panel to the bitmap of its picture control, so the whole picture shows
// whatever the dialog font makes of the template's size (Wine's dialog units are smaller).
void FitPanelToPicture(HWND panel, HWND picture);
