/*
 * Keeps the editor's window on its monitor's work area and its controls in step with the window's
 * size, the DPI and the zoom mode. FollowDisplay refreshes what depends on the DPI, then covers
 * the work area and calls Layout, which measures the controls, has ComputeEditorLayout work out
 * the places and applies them. Wherever a scroll bar's position is changed, the canvas is given
 * the matching offset, so that bar and picture agree. Start has to run first: the controls are
 * looked up through the window it stores.
 */
#include "editor/editor_view_win.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/drawing_surface_win.h"
#include "editor/color_panel_win.h"
#include "editor/editor_layout.h"
#include "editor/scroll_request_win.h"
#include "editor/status_strip_win.h"
#include "editor/submit_panel_win.h"
#include "editor/tool_column_win.h"
#include "resources/resource.h"
#include "ui/display_scale_win.h"
#include "ui/geometry_win.h"
#include "ui/program_icon_win.h"

namespace {

IntSize ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {client.right, client.bottom};
}

void MoveControl(HWND control, const Rect& rect) {
    ::SetWindowPos(control, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetUpScrollBar(HWND bar, const ScrollBarSetup& setup) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = setup.max;
    // nPage is unsigned: a negative page, as a very small window yields, would turn into a huge
    // one.
    info.nPage = static_cast<UINT>(setup.page > 0 ? setup.page : 0);
    info.nPos = setup.position;
    info.nTrackPos = setup.position;
    ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

ScrollBarSetup ScrollBarState(HWND bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(bar, SB_CTL, &info);
    return {info.nMax, static_cast<int>(info.nPage), info.nPos};
}

}  // namespace

RECT EditorView::WorkArea() const {
    // Looked up again each time: a change of the display moves monitors and their taskbars, and
    // a monitor that went leaves the editor on the nearest one.
    const RECT bounds = ToRECT(m_monitor);
    // Empty bounds mean that no capture has named a monitor yet; the point 0, 0 lies on the
    // primary one.
    HMONITOR monitor = m_monitor.IsEmpty()
                           ? ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                           : ::MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(monitor, &info)) {
        // If the monitor cannot be queried, the primary monitor's work area stands in.
        RECT workArea{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
        return workArea;
    }
    return info.rcWork;
}

void EditorView::Start(HWND editor) {
    m_editor = editor;
    m_dpi = WindowDpi(editor);
    m_scale = ImageScaleForDpi(m_dpi);
    m_smallIcon = LoadProgramIconOfSize(SystemMetricForDpi(SM_CXSMICON, m_dpi));
}

int EditorView::SmallIconSide() const {
    return SystemMetricForDpi(SM_CXSMICON, m_dpi);
}

void EditorView::CoverWorkArea() {
    const RECT workArea = WorkArea();
    ::SetWindowPos(m_editor, HWND_TOP, workArea.left, workArea.top, workArea.right - workArea.left,
                   workArea.bottom - workArea.top, SWP_NOACTIVATE);
}

bool EditorView::CoversWorkArea() const {
    if (::IsIconic(m_editor)) {
        // Restoring it brings back its place; the next change of the display moves it.
        return true;
    }
    const RECT workArea = WorkArea();
    RECT window{};
    ::GetWindowRect(m_editor, &window);
    // An exact comparison, so a taskbar that grew by a single pixel already counts as a change.
    return ::EqualRect(&window, &workArea) != FALSE;
}

void EditorView::FollowDisplayOfCapture(int dpi, const Rect& monitor) {
    // Stored before the test, because CoversWorkArea and the layout that may follow both measure
    // against this monitor.
    m_monitor = monitor;
    if (dpi != m_dpi || !CoversWorkArea()) {
        FollowDisplay(dpi);
    }
}

void EditorView::FollowDisplay(int dpi) {
    // Until the drawing surface exists there is no picture to keep and nothing to lay out.
    if (!m_parts.surface.IsWindow()) {
        return;
    }
    // Where the picture stands in the window, in picture pixels, to be kept.
    const int scrollX = ::GetScrollPos(Item(IDC_SCROLL_H), SB_CTL);
    // Both positions are read before anything is resized, since the layout sets the bars back to
    // 0.
    const int scrollY = ::GetScrollPos(Item(IDC_SCROLL_V), SB_CTL);
    const int oldDpi = m_dpi;
    m_dpi = dpi > 0 ? dpi : WindowDpi(m_editor);
    const int scale = ImageScaleForDpi(m_dpi);
    if (m_dpi != oldDpi) {
        // The listener and the window receive the new icon while m_smallIcon still owns the old
        // one, so neither is left holding a released handle. If loading fails, the old icon stays
        // in use.
        if (auto icon = LoadProgramIconOfSize(SystemMetricForDpi(SM_CXSMICON, m_dpi))) {
            if (m_smallIconChanged) {
                m_smallIconChanged(icon.get());
            }
            ::SendMessageW(m_editor, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
            m_smallIcon = std::move(icon);
        }
        // The bars keep the thickness the template gave them at the scale of the start.
        for (int id : {IDC_SCROLL_V, IDC_SCROLL_H}) {
            const Rect bar = ControlRect(Item(id));
            const bool vertical = id == IDC_SCROLL_V;
            // Scaled from the present thickness by the ratio of the two DPIs: 17 pixels at 96 DPI
            // become 26 at 144 (25.5, rounded). Layout reads the thickness back from the bars.
            const int thickness = ::MulDiv(vertical ? bar.Width() : bar.Height(), m_dpi, oldDpi);
            ::SetWindowPos(Item(id), nullptr, 0, 0, vertical ? thickness : bar.Width(),
                           vertical ? bar.Height() : thickness,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Has to come before Layout, which takes the panels' client sizes and the column's rectangles
    // as they are then.
    if (scale != m_scale) {
        m_scale = scale;
        m_parts.column.ShowPictures(m_scale, m_zoom.IsFitToWindow());
        m_parts.submitPanel.ApplyScale(m_scale);
        m_parts.colorPanel.ApplyScale(m_scale);
        m_parts.statusStrip.ApplyScale(m_scale);
    }
    // Resizing runs the layout; the same size still needs it for the new scale.
    CoverWorkArea();
    Layout();
    // In fitted mode the offsets stay at 0, where the layout put them.
    if (!m_zoom.IsFitToWindow()) {
        ScrollTo(IDC_SCROLL_H, scrollX);
        ScrollTo(IDC_SCROLL_V, scrollY);
    }
}

void EditorView::ScrollTo(int barId, int position) {
    HWND bar = Item(barId);
    const ScrollBarSetup setup = ScrollBarState(bar);
    // The last position a bar with a page can reach: a maximum of 1080 and a page of 988 give 93,
    // so a wanted 120 becomes 93. A page larger than the range would give a negative limit, which
    // std::clamp must not get.
    const int largest = std::max(0, setup.max - setup.page + 1);
    const int clamped = std::clamp(position, 0, largest);
    // Layout has run just before and left bar and canvas at 0, so there is nothing to set.
    if (clamped == 0) {
        return;
    }
    ::SetScrollPos(bar, SB_CTL, clamped, TRUE);
    if (barId == IDC_SCROLL_H) {
        m_parts.canvas.SetScrollX(clamped);
    } else {
        m_parts.canvas.SetScrollY(clamped);
    }
}

void EditorView::Scroll(HWND bar, int requestCode, int thumbPosition) {
    const bool horizontal = bar == Item(IDC_SCROLL_H);
    // Requests from a control other than the picture's two bars are ignored.
    if (!horizontal && bar != Item(IDC_SCROLL_V)) {
        return;
    }
    const auto position =
        ScrollRequestPosition(ScrollRequestOf(requestCode), thumbPosition, ScrollBarState(bar));
    // No position means that the request moves nothing; otherwise bar and canvas take the same
    // value.
    if (position) {
        ::SetScrollPos(bar, SB_CTL, *position, TRUE);
        if (horizontal) {
            m_parts.canvas.SetScrollX(*position);
        } else {
            m_parts.canvas.SetScrollY(*position);
        }
    }
}

// Converts the window's screen rectangle to the editor's client coordinates, the ones
// ComputeEditorLayout works in and MoveControl needs for the editor's children.
Rect EditorView::ControlRect(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, m_editor, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

ZoomFrame EditorView::CurrentZoomFrame() const {
    return {ControlRect(Item(IDC_SCROLL_V)), ControlRect(Item(IDC_SCROLL_H)),
            ControlRect(Item(IDC_SURFACE))};
}

void EditorView::ApplyZoomChange(const ZoomChange& change) {
    for (int id : {IDC_SCROLL_V, IDC_SCROLL_H}) {
        ::ShowWindow(Item(id), change.showScrollBars ? SW_SHOW : SW_HIDE);
        // Bars and picture never disagree: the canvas scrolls back to the origin too.
        ::SetScrollPos(Item(id), SB_CTL, 0, TRUE);
    }
    HWND surface = m_parts.surface.Hwnd();
    ::SetWindowPos(surface, nullptr, change.pictureArea.left, change.pictureArea.top,
                   change.pictureArea.Width(), change.pictureArea.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(surface, nullptr, TRUE);
    m_parts.canvas.SetZoom(change.zoom.x, change.zoom.y);
}

IntSize EditorView::PictureSize() const {
    // A picture keeps the size it was captured at even if the screen has changed since, so it is
    // asked before the screen.
    if (const ICanvasPicture* picture = m_parts.canvas.GetPicture()) {
        return {picture->Width(), picture->Height()};
    }
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

void EditorView::ChooseZoom(bool fitToWindow) {
    // The buttons show the chosen mode even when m_zoom returns no change to apply.
    m_parts.column.ShowZoomMode(fitToWindow);
    const auto change = fitToWindow ? m_zoom.FitToWindow(CurrentZoomFrame(), PictureSize())
                                    : m_zoom.ActualSize(CurrentZoomFrame());
    if (change) {
        ApplyZoomChange(*change);
    }
}

void EditorView::Layout() {
    // A size change can arrive while the window is still being set up; a panel not yet created has
    // no client size to lay out with.
    if (!m_parts.surface.IsWindow() || !m_parts.colorPanel.IsWindow() ||
        !m_parts.submitPanel.IsWindow()) {
        return;
    }
    EditorLayoutInput in;
    in.client = ClientSize(m_editor);
    in.screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    in.picture = PictureSize();
    in.scale = m_scale;
    in.logo = ControlRect(Item(IDC_LOGO)).Size();
    // The present rectangles supply the sizes, and also the places for controls whose move is
    // refused.
    in.column = m_parts.column.Rects([this](HWND control) { return ControlRect(control); });
    in.colorPanel = ClientSize(m_parts.colorPanel.Hwnd());
    in.submitPanel = ClientSize(m_parts.submitPanel.Hwnd());
    in.vScrollWidth = ControlRect(Item(IDC_SCROLL_V)).Width();
    in.hScrollHeight = ControlRect(Item(IDC_SCROLL_H)).Height();
    in.fitToWindow = m_zoom.IsFitToWindow();
    // Everything is measured before the first control moves, so the computation sees one
    // consistent arrangement.
    const EditorLayout layout = ComputeEditorLayout(in);

    MoveControl(Item(IDC_RIGHT_COLUMN), layout.rightColumn);
    MoveControl(Item(IDC_LOGO), layout.logo);
    MoveControl(Item(IDC_BOTTOM_STRIP), layout.bottomStrip);
    MoveControl(m_parts.statusStrip.Hwnd(), layout.statusPanel);
    MoveControl(Item(IDC_SCROLL_H), layout.hScroll);
    MoveControl(Item(IDC_SCROLL_V), layout.vScroll);
    MoveControl(m_parts.surface.Hwnd(), layout.pictureArea);
    // This resets the positions as well as the ranges, so any size change returns a scrolled
    // picture to its origin; FollowDisplay scrolls it back afterwards.
    SetUpScrollBar(Item(IDC_SCROLL_V), layout.vScrollBar);
    SetUpScrollBar(Item(IDC_SCROLL_H), layout.hScrollBar);
    ::InvalidateRect(m_editor, nullptr, TRUE);
    m_parts.column.Move(layout.column);
    ::InvalidateRect(m_editor, nullptr, TRUE);
    // The bars now stand at 0; the canvas starts from the origin too.
    m_parts.canvas.SetZoom(layout.zoom.x, layout.zoom.y);
}
