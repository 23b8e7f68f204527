/*
 * Connects a window's messages to one listener and gives that listener the window services it
 * needs. A paint reads the update region, splits it into parts where it is not a single rectangle,
 * and hands the listener a composer that knows them; the composer draws through the cache the
 * surface keeps between paints. Mouse messages go through a shared template: capture first, then
 * the listener, then the default handling. Invalidations made by the listener come back as the
 * next paint's region.
 */
#include "canvas/drawing_surface_win.h"

#include "win32/trace_win.h"

#include "canvas/canvas_cursor_win.h"
#include "canvas/gdiplus_composer_win.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/item_outline.h"
#include "canvas/text_editor_win.h"
#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/geometry_win.h"
#include "win32/handles_win.h"

template <class Slot>
void DrawingSurface::OnMouse(UINT message, Slot slot) {
    On(message, win::crack::Mouse([this, message, slot](UINT keys, POINT point) {
           if (message == WM_MOUSEMOVE) {
               trace::Mark("move");
           }
           // The press captures the mouse before the listener hears of it, and each release
           // lets it go first, so a drag that leaves the surface still reaches the canvas.
           if (message == WM_LBUTTONDOWN) {
               ::SetCapture(m_handle);
           } else if (message == WM_LBUTTONUP) {
               ::ReleaseCapture();
           }
           // The listener is looked up at each message rather than at registration, so it can be
           // set, replaced or cleared at any time; without one, capture and default handling still
           // run.
           if (m_listener != nullptr) {
               (m_listener->*slot)(static_cast<uint32_t>(keys), Point{point.x, point.y});
           }
           const LRESULT result = Default();
           if (message == WM_MOUSEMOVE) {
               trace::MarkEnd("moved");
           }
           return result;
       }));
}

DrawingSurface::DrawingSurface() {
    On(WM_PAINT, win::crack::NoArgs([this] { OnPaint(); }));
    OnMouse(WM_LBUTTONDOWN, &ISurfaceListener::OnLButtonDown);
    OnMouse(WM_LBUTTONUP, &ISurfaceListener::OnLButtonUp);
    OnMouse(WM_MOUSEMOVE, &ISurfaceListener::OnMouseMove);
    OnMouse(WM_LBUTTONDBLCLK, &ISurfaceListener::OnLButtonDblClk);
    OnMouse(WM_RBUTTONUP, &ISurfaceListener::OnRButtonUp);
    // The tool's cursor stays while the mouse is over the picture; the window class would
    // otherwise put the arrow back before every move.
    On(WM_SETCURSOR, win::crack::SetCursor([this](HWND, UINT hitTest, UINT) {
           if (hitTest == HTCLIENT && m_cursor != nullptr) {
               ::SetCursor(m_cursor);
               return LRESULT{TRUE};
           }
           // Leaves the borders, and a surface whose cursor is not set yet, to the default
           // handling.
           return Default();
       }));
}

void DrawingSurface::OnPaint() {
    trace::Mark("surface-paint");
    // The update region as the rectangles it is made of, read before the paint validates it: a
    // drag step invalidates thin bands, and only those are composed.
    std::vector<Rect> parts;
    win::UniqueRgn update(::CreateRectRgn(0, 0, 0, 0));
    // A region of one rectangle needs no splitting, as the paint rectangle already describes it.
    // The parts then stay empty, which stands for the whole update rectangle.
    if (update && ::GetUpdateRgn(m_handle, update.get(), FALSE) == COMPLEXREGION) {
        // Called without a buffer, this returns the bytes needed: a header followed by the
        // rectangles.
        const DWORD size = ::GetRegionData(update.get(), 0, nullptr);
        std::vector<BYTE> data(size);
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        // If either call fails, the parts stay empty and the whole update rectangle is painted:
        // more work, but nothing is left out.
        if (size >= sizeof(RGNDATAHEADER) && ::GetRegionData(update.get(), size, region) == size) {
            const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
            std::vector<Rect> pieces;
            pieces.reserve(region->rdh.nCount);
            for (DWORD i = 0; i < region->rdh.nCount; ++i) {
                pieces.push_back(ToRect(rects[i]));
            }
            parts = PaintParts(pieces);
        }
    }
    // Declared before the composer so that it is destroyed after it: the composer draws on this DC
    // to the end.
    win::PaintDC dc(m_handle);
    GdiplusComposer composer(dc.get(), m_renderCache);
    composer.SetUpdateParts(std::move(parts));
    if (m_listener != nullptr) {
        m_listener->OnPaint(ToRect(dc.PaintRect()), composer);
    }
    trace::Mark("surface-painted");
}

void DrawingSurface::Invalidate(const Rect& rect, bool erase) {
    const RECT area = ToRECT(rect);
    ::InvalidateRect(m_handle, &area, erase ? TRUE : FALSE);
}

void DrawingSurface::InvalidateRects(const std::vector<Rect>& rects) {
    if (rects.empty()) {
        return;
    }
    // One region and one call: every invalidation is a trip to the window manager.
    win::UniqueRgn region(::CreateRectRgn(0, 0, 0, 0));
    // A null region would make InvalidateRgn mark the whole client area, so the rectangles go one
    // by one instead.
    if (!region) {
        for (const Rect& rect : rects) {
            Invalidate(rect, false);
        }
        return;
    }
    // A union, not a bounding box: bands 2 pixels wide at x = 0 and x = 500 mark 4 columns, not
    // 502.
    for (const Rect& rect : rects) {
        win::UniqueRgn piece(::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
        if (piece) {
            ::CombineRgn(region.get(), region.get(), piece.get(), RGN_OR);
        }
    }
    ::InvalidateRgn(m_handle, region.get(), FALSE);
}

void DrawingSurface::InvalidateAll(bool erase) {
    ::InvalidateRect(m_handle, nullptr, erase);
}

// Runs the pending paint inside this call, so the listener's OnPaint is entered before it returns.
void DrawingSurface::UpdateNow() {
    ::UpdateWindow(m_handle);
}

void DrawingSurface::SetCursor(CanvasCursor cursor) {
    // The scale comes from the window's DPI at each call, so a change of DPI shows in the cursor
    // from the next call on.
    m_cursor = LoadCanvasCursor(cursor, ::GetModuleHandleW(nullptr),
                                ImageScaleForDpi(WindowDpi(m_handle)));
    ::SetCursor(m_cursor);
}

std::unique_ptr<IPainter> DrawingSurface::CreateTrackingPainter() {
    return GdiplusPainter::ForWindow(m_handle);
}

void DrawingSurface::ShowContextMenu(Point surfacePoint) {
    // The menu is placed in screen coordinates, while the point arrives relative to the surface.
    POINT screen{surfacePoint.x, surfacePoint.y};
    ::ClientToScreen(m_handle, &screen);
    win::UniqueMenu menu(
        ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_CONTEXT_MENU)));
    if (!menu) {
        return;
    }
    // The parent receives the menu's commands, and has to be in the foreground for a click outside
    // to close the menu.
    HWND owner = ::GetParent(m_handle);
    ::SetForegroundWindow(owner);
    // Tracking blocks until the popup closes, so the menu handle outlives its use.
    if (HMENU popup = ::GetSubMenu(menu.get(), 0)) {
        ::TrackPopupMenu(popup, 0, screen.x, screen.y, 0, owner, nullptr);
        ::PostMessageW(owner, WM_NULL, 0, 0);
    }
}

std::unique_ptr<ITextEditor> DrawingSurface::CreateTextEditor(ITextEditorClient& client,
                                                              float scale) {
    // The editor's windows are built on this one, so there is none to give before the surface has
    // its window.
    if (m_handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<TextEditor>(m_handle, client, scale);
}
