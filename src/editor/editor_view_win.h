// How the editor's window is laid out on the display: the window on the primary monitor's work
// area, the picture area with its scroll bars and the column beside it, the zoom mode, and all of
// it again when the screen, its scale or the taskbar change while the program runs.
#pragma once

#include <windows.h>

#include <functional>

#include "editor/editor_zoom.h"
#include "ui/display_scale.h"
#include "ui/geometry.h"
#include "win32/handles_win.h"

class Canvas;
class ColorPanel;
class DrawingSurface;
class StatusStrip;
class SubmitPanel;
class ToolColumn;

// The parts of the editor the view lays out; all borrowed for the view's life.
struct EditorParts {
    DrawingSurface& surface;
    Canvas& canvas;
    ToolColumn& column;
    ColorPanel& colorPanel;
    SubmitPanel& submitPanel;
    StatusStrip& statusStrip;
};

class EditorView {
public:
    explicit EditorView(EditorParts parts) : m_parts(parts) {}

    // Takes the DPI of the monitor the editor's window is on and the small program icon drawn
    // for it, before the column and the panels show their pictures.
    void Start(HWND editor);
    int Scale() const { return m_scale; }
    bool IsFitToWindow() const { return m_zoom.IsFitToWindow(); }
    // The program's icon at the small icon size of the editor's monitor: in the caption and the
    // notification area. Null when it cannot be loaded.
    HICON SmallIcon() const { return m_smallIcon.get(); }
    // The side of that icon in pixels, for pictures drawn in its place.
    int SmallIconSide() const;
    // Called with the new small icon whenever the monitor's DPI changes it.
    void SetSmallIconListener(std::function<void(HICON)> listener) {
        m_smallIconChanged = std::move(listener);
    }

    // The window covers the work area of the moment of its monitor: the one the last capture was
    // taken on, the primary one before the first.
    void CoverWorkArea();
    // Lays the editor out again for its monitor's size, work area and this DPI (0: the
    // window's own), keeping the picture, its items and history, the zoom mode and the picture's
    // scroll position.
    void FollowDisplay(int dpi);
    // A new capture made at this DPI on this monitor (its bounds, virtual-desktop pixels):
    // whatever changed while the editor was hidden and went unannounced, it shows the picture on
    // that monitor's work area and at the scale of now.
    void FollowDisplayOfCapture(int dpi, const Rect& monitor);
    // Runs on every size change.
    void Layout();
    // A scroll bar's request (WM_HSCROLL, WM_VSCROLL from one of the picture's bars).
    void Scroll(HWND bar, int requestCode, int thumbPosition);
    // The zoom buttons: fit the picture into the window, or show it at actual size.
    void ChooseZoom(bool fitToWindow);

private:
    bool CoversWorkArea() const;
    RECT WorkArea() const;
    void ScrollTo(int barId, int position);
    IntSize PictureSize() const;
    ZoomFrame CurrentZoomFrame() const;
    void ApplyZoomChange(const ZoomChange& change);
    Rect ControlRect(HWND control) const;
    HWND Item(int id) const { return ::GetDlgItem(m_editor, id); }

    EditorParts m_parts;
    HWND m_editor = nullptr;
    EditorZoom m_zoom;
    // The DPI of the monitor the editor is on, and the scale of the pictures it shows for it.
    int m_dpi = kDefaultDpi;
    int m_scale = kFullScale;
    // The bounds of the monitor the editor stands on; empty for the primary one.
    Rect m_monitor;
    win::UniqueIcon m_smallIcon;
    std::function<void(HICON)> m_smallIconChanged;
};
