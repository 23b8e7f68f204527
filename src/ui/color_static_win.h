// A static text control with its own background and text colours, optionally bold and
// underlined like a link, and an optional cursor over it.
#pragma once

#include "win32/handles_win.h"
#include "win32/window_win.h"

class ColorStatic : public win::Window {
public:
    ColorStatic();

    // Replaces the background brush with a new solid one and repaints at once.
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    // The control's own font with these attributes added.
    void SetFontStyle(bool bold, bool underline);
    void SetCursor(HCURSOR cursor) { m_cursor = cursor; }

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    COLORREF m_bkColor;
    COLORREF m_textColor;
    bool m_hasBkColor = false;
    win::UniqueBrush m_brush;
    win::UniqueFont m_font;
    HCURSOR m_cursor = nullptr;
};
