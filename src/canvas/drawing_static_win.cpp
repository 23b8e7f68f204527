/*
 * Turns the paint and mouse messages of a control into events, and carries out requests for
 * repaints, cursors, a menu and text windows on that same control. The constructor registers the
 * message handlers; the mouse ones share a template that settles the capture, fires the event and
 * then runs the default handling. The cursor set through SetCursor is kept in a field, which the
 * WM_SETCURSOR handler reads later.
 */
#include "canvas/drawing_static_win.h"

#include "app/trace_win.h"

#include "canvas/canvas_cursor_win.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/text_editor_win.h"
#include "resources/resource.h"
#include "win32/handles_win.h"

namespace {

// Each half is read as a signed 16-bit number: a captured drag 5 pixels left of the surface gives
// -5, where LOWORD would give 65531.
Point PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

template <class Slot>
void CDrawingStatic::OnMouse(UINT message, Slot slot) {
    On(message, [this, message, slot](WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MOUSEMOVE) {
            trace::Mark("move");
        }
        // The press captures the mouse before the listener hears of it, and each release lets
        // it go first, so a drag that leaves the surface still reaches the canvas.
        if (message == WM_LBUTTONDOWN) {
            ::SetCapture(m_hWnd);
        } else if (message == WM_LBUTTONUP) {
            ::ReleaseCapture();
        }
        const Point point = PointOf(lParam);
        Fire(slot, static_cast<uint32_t>(wParam), point);
        const LRESULT result = Default();
        if (message == WM_MOUSEMOVE) {
            trace::MarkEnd("moved");
        }
        return result;
    });
}

CDrawingStatic::CDrawingStatic() {
    On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
        // Lives until the handler returns, so the composer, declared after it and destroyed before
        // it, has a valid DC throughout.
        win::PaintDC dc(m_hWnd);
        const RECT& paint = dc.PaintRect();
        CGdiplusComposer composer(dc.get());
        Fire(&CDarwingStaticEvents::OnPaint, this,
             Rect{paint.left, paint.top, paint.right, paint.bottom},
             static_cast<ICanvasComposer&>(composer));
        return 0;
    });
    OnMouse(WM_LBUTTONDOWN, &CDarwingStaticEvents::OnLButtonDown);
    OnMouse(WM_LBUTTONUP, &CDarwingStaticEvents::OnLButtonUp);
    OnMouse(WM_MOUSEMOVE, &CDarwingStaticEvents::OnMouseMove);
    OnMouse(WM_LBUTTONDBLCLK, &CDarwingStaticEvents::OnLButtonDblClk);
    OnMouse(WM_RBUTTONUP, &CDarwingStaticEvents::OnRButtonUp);
    OnMouse(WM_RBUTTONDOWN, &CDarwingStaticEvents::OnRButtonDown);
    // The tool's cursor stays while the mouse is over the picture; the window class would
    // otherwise put the arrow back before every move.
    On(WM_SETCURSOR, [this](WPARAM, LPARAM lParam) -> LRESULT {
        if (LOWORD(lParam) == HTCLIENT && m_hCursor != nullptr) {
            ::SetCursor(m_hCursor);
            return TRUE;
        }
        // Reached outside the client area, and until a first cursor has been set.
        return Default();
    });
}

void CDrawingStatic::Invalidate(const Rect& rect, bool erase) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ::InvalidateRect(m_hWnd, &area, erase ? TRUE : FALSE);
}

void CDrawingStatic::InvalidateAll(bool erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

// Sends WM_PAINT straight to the window, so the paint handler has run before this returns; with
// nothing invalid, no paint happens.
void CDrawingStatic::UpdateNow() {
    ::UpdateWindow(m_hWnd);
}

void CDrawingStatic::SetCursor(CanvasCursor cursor) {
    m_hCursor = LoadCanvasCursor(cursor, ::GetModuleHandleW(nullptr));
    ::SetCursor(m_hCursor);
}

std::unique_ptr<IPainter> CDrawingStatic::CreateTrackingPainter() {
    return CGdiplusPainter::ForWindow(m_hWnd);
}

void CDrawingStatic::ShowContextMenu(Point surfacePoint) {
    POINT screen{surfacePoint.x, surfacePoint.y};
    ::ClientToScreen(m_hWnd, &screen);
    win::UniqueMenu menu(
        ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_CONTEXT_MENU)));
    if (!menu) {
        return;
    }
    // The menu's commands go to the parent. It must be in the foreground, or a click elsewhere
    // would not close the menu.
    HWND owner = ::GetParent(m_hWnd);
    ::SetForegroundWindow(owner);
    // A loaded menu resource is a bar, and only its popup can be tracked. The call returns once
    // the popup has closed, so the menu can be freed afterwards.
    if (HMENU popup = ::GetSubMenu(menu.get(), 0)) {
        ::TrackPopupMenu(popup, 0, screen.x, screen.y, 0, owner, nullptr);
        ::PostMessageW(owner, WM_NULL, 0, 0);
    }
}

std::unique_ptr<ITextEditor> CDrawingStatic::CreateTextEditor(ITextEditorClient& client) {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    return std::make_unique<CTextEditor>(m_hWnd, client);
}
