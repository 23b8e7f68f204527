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
    void SetImageScale(int scalePercent) { m_nImageScale = scalePercent; }

    void SetCursor(HCURSOR cursor) { m_hCursor = cursor; }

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

    HCURSOR m_hCursor = nullptr;
    bool m_bHover = false;
    bool m_bPressed = false;
    win::UniqueBitmap m_bmpNormal;
    win::UniqueBitmap m_bmpPressed;
    win::UniqueBitmap m_bmpDisabled;
    win::UniqueBitmap m_bmpMask;
    win::UniqueBitmap m_bmpHover;
    COLORREF m_crText;
    win::UniqueFont m_hFont;
    int m_nPointSize = kLargestCaptionPoints;
    bool m_bFontChosen = false;
    int m_nImageScale = 0;
};
