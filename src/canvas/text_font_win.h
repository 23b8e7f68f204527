// The font text is drawn with. The portable painter names this type without knowing it; on
// Windows it is a GDI font the object owns.
#pragma once

#include <windows.h>

#include <utility>

#include "win32/handles_win.h"

class CTextFont {
public:
    CTextFont() = default;
    explicit CTextFont(win::UniqueFont font) noexcept : m_hFont(std::move(font)) {}

    HFONT Handle() const noexcept { return m_hFont.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_hFont); }

private:
    win::UniqueFont m_hFont;
};

// The text items' font: Arial, 14 points at the vertical resolution of the window's device
// context.
CTextFont CreateTextItemFont(HWND window);
