// The status strip along the bottom of the editor: the edition caption, which opens the account
// server dialog, and the "Tell someone !" link to the service's recommendation page.
#pragma once

#include <functional>

#include "ui/color_static_win.h"
#include "ui/display_scale.h"
#include "win32/dialog_win.h"
#include "win32/handles_win.h"

class StatusStrip : public win::Dialog {
public:
    // onEditionClicked runs when the user clicks the edition caption.
    explicit StatusStrip(std::function<void()> onEditionClicked);

    // Lays the strip out for the display scale (percent) of the editor.
    void ApplyScale(int scale);

protected:
    BOOL OnInitDialog() override;

private:
    void Layout(int width, int height);

    std::function<void()> m_onEditionClicked;
    win::UniqueBrush m_background;
    ColorStatic m_edition;
    ColorStatic m_tellSomeone;
    int m_scale = kFullScale;
};
