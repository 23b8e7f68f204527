// The colour panel: twelve fixed swatches and a well showing the current drawing colour. It
// raises no events: the canvas reads Color() whenever it hands the colour to an item.
#pragma once

#include <array>

#include "editor/color_palette_win.h"
#include "ui/color_static_win.h"
#include "win32/dialog_win.h"

class ColorPanel : public win::Dialog {
public:
    ColorPanel();

    // The drawing colour chosen, a COLORREF.
    uint32_t Color() const { return m_color; }

    // Shows the panel's picture for the display scale (percent) and takes its size.
    void ApplyScale(int scale);

protected:
    BOOL OnInitDialog() override;

private:
    void Choose(uint32_t color);

    uint32_t m_color = kInitialDrawingColor;
    ColorStatic m_well;
    std::array<ColorStatic, kPalette.size()> m_swatches;
};
