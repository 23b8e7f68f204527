// The owner-drawn bitmap button used for every picture button: one bitmap per state, hover
// tracking, an optional mask that both shapes the window and draws the image over the parent's
// background, and an optional cursor.
#pragma once

#include "win32/handles_win.h"
#include "win32/window_win.h"

class ShapedButton : public win::Window {
public:
    ShapedButton();

    // Ids of bitmap resources, 0 for none. A null instance means the program's own. Without a
    // disabled id the normal bitmap serves for the disabled state. A mask shapes the window
    // (magenta is outside) and sizes the button to the mask.
    void LoadBitmaps(HINSTANCE instance, int normalId, int pressedId = 0, int hoverId = 0,
                     int disabledId = 0, int maskId = 0);
    // Drops all bitmaps, loads one for the normal, pressed and disabled looks and repaints.
    void SetImage(int bitmapId);
    // The display scale (percent) whose pictures the loads take; 0, the start: the scale of
    // the monitor the button is on.
    void SetImageScale(int scalePercent) { m_imageScale = scalePercent; }

    void SetCursor(HCURSOR cursor) { m_cursor = cursor; }

protected:
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The caption's largest point size; a caption too wide for the button is drawn smaller.
    static constexpr int kLargestCaptionPoints = 9;

    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawCaption(HDC dc, const RECT& rect, bool disabled);
    bool IsCursorOverButton() const;
    void OnMouseMove();
    LRESULT OnLButtonDown();

    HCURSOR m_cursor = nullptr;
    bool m_hover = false;
    bool m_pressed = false;
    win::UniqueBitmap m_normalImage;
    win::UniqueBitmap m_pressedImage;
    win::UniqueBitmap m_disabledImage;
    win::UniqueBitmap m_mask;
    win::UniqueBitmap m_hoverImage;
    COLORREF m_textColor;
    win::UniqueFont m_font;
    int m_pointSize = kLargestCaptionPoints;
    bool m_fontChosen = false;
    int m_imageScale = 0;
};
