// The font text is drawn with. The portable painter names this type without knowing it; on
// Windows it is a GDI font the object owns.
#pragma once

#include <windows.h>

#include <utility>

#include "win32/handles_win.h"

class TextFont {
public:
    TextFont() = default;
    explicit TextFont(win::UniqueFont font) noexcept : m_font(std::move(font)) {}

    HFONT Handle() const noexcept { return m_font.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_font); }

private:
    win::UniqueFont m_font;
};

// The text items' font: Arial, 14 points at the resolution of a picture of this scale (96 pixels
// an inch at scale 1: an em of 19 pixels, 28 at 1.5).
TextFont CreateTextItemFont(float scale);
