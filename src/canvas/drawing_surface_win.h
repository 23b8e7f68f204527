// The editor's picture area: a static control that draws nothing and handles no mouse input of
// its own. It turns every paint and mouse message into a call of its one listener, the canvas,
// and offers the canvas what it needs of a window (invalidation, cursors, the tracking
// painter, the context menu).
#pragma once

#include "canvas/canvas_surface.h"
#include "canvas/render_cache_win.h"
#include "win32/window_win.h"

class DrawingSurface : public win::Window, public ICanvasSurface {
public:
    DrawingSurface();

    void SetListener(ISurfaceListener* listener) override { m_listener = listener; }
    void Invalidate(const Rect& rect, bool erase) override;
    void InvalidateAll(bool erase) override;
    void InvalidateRects(const std::vector<Rect>& rects) override;
    void UpdateNow() override;
    void SetCursor(CanvasCursor cursor) override;
    std::unique_ptr<IPainter> CreateTrackingPainter() override;
    void ShowContextMenu(Point surfacePoint) override;
    std::unique_ptr<ITextEditor> CreateTextEditor(ITextEditorClient& client, float scale) override;

    // The render state of the paints, which exports of the picture share.
    RenderCache& Cache() { return m_renderCache; }

private:
    template <class Slot>
    void OnMouse(UINT message, Slot slot);
    void OnPaint();

    ISurfaceListener* m_listener = nullptr;
    HCURSOR m_cursor = nullptr;
    RenderCache m_renderCache;
};
