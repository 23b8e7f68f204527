/*
 * Makes a click on a swatch the current drawing colour and repaints the well to match. The
 * constructor registers one handler per palette row; the controls themselves are attached later,
 * in OnInitDialog, which also sizes the panel to its picture at the window's DPI.
 */
#include "editor/color_panel_win.h"

#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/picture_panel_win.h"

ColorPanel::ColorPanel() : Dialog(IDD_COLORS) {
    IgnoreEnterAndEscape();
    for (const PaletteSwatch& swatch : kPalette) {
        // The colour is captured by value, so each handler keeps its own swatch's colour.
        OnCommand(swatch.controlId, [this, color = swatch.color] { Choose(color); });
    }
}

BOOL ColorPanel::OnInitDialog() {
    for (size_t i = 0; i < kPalette.size(); ++i) {
        m_swatches[i].SubclassDlgItem(kPalette[i].controlId, m_handle);
        m_swatches[i].SetBkColor(kPalette[i].color);
    }
    m_well.SubclassDlgItem(IDC_COLOR_WELL, m_handle);
    m_well.SetBkColor(m_color);
    ApplyScale(ImageScaleForDpi(WindowDpi(m_handle)));
    return TRUE;
}

void ColorPanel::ApplyScale(int scale) {
    HWND picture = ::GetDlgItem(m_handle, IDC_COLOR_PANEL_PICTURE);
    ShowScaledPicture(picture, IDB_COLOR_PANEL, scale);
    FitPanelToPicture(m_handle, picture);
}

void ColorPanel::Choose(uint32_t color) {
    m_color = color;
    m_well.SetBkColor(color);
}
