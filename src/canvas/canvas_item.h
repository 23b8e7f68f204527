// The base of every annotation on the picture, and the base of the tool factories that make
// them.
//
// An item keeps its two defining points twice: in picture coordinates for drawing and hit
// testing, and in surface coordinates for invalidating the screen. The points are not ordered;
// the item's bounds are the rectangle they span.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/canvas_surface.h"
#include "canvas/geometry.h"
#include "canvas/item_outline.h"
#include "canvas/painter.h"

class IItemHost;

// What an item is, for the canvas and the pointer tool, which treat crop and pointer items apart.
enum class CanvasItemKind { Arrow, Crop, Highlight, Pen, Pointer, Redact, Step, Text };

// Drawing constants shared by the shapes.
inline constexpr uint32_t kTrackingOutlineArgb = 0xFFB0C4DE;  // opaque light steel blue
inline constexpr uint32_t kWhiteVeilArgb = 0x80FFFFFF;
inline constexpr uint32_t kCropVeilArgb = 0xDCFFFFFF;
inline constexpr uint32_t kCropShadeArgb = 0xDC404040;
inline constexpr uint32_t kHandleArgb = 0xFF000000;
inline constexpr uint32_t kDefaultItemColor = 0x000000FF;  // red, as a COLORREF

// HitTest answers: a handle number from 1, or one of these.
inline constexpr int kHitBody = 0;
inline constexpr int kHitNothing = -1;

class CanvasItem {
public:
    explicit CanvasItem(IItemHost* host);
    virtual ~CanvasItem() = default;
    CanvasItem(const CanvasItem&) = delete;
    CanvasItem& operator=(const CanvasItem&) = delete;

    virtual CanvasItemKind GetKind() const = 0;
    bool IsCrop() const { return GetKind() == CanvasItemKind::Crop; }
    bool IsPointer() const { return GetKind() == CanvasItemKind::Pointer; }
    // Redactions lie under every other item, whatever their order in the list.
    bool IsRedaction() const { return GetKind() == CanvasItemKind::Redact; }

    virtual int GetHandleCount() const;
    // Handle numbers run from 1 to the handle count; `point` is in picture coordinates.
    virtual void GetHandlePoint(int handle, Point& point) const;
    // The 7 x 7 square centred on the handle point.
    virtual void GetHandleRect(int handle, Rect& rect) const;
    virtual CanvasCursor GetHandleCursor(int handle) const;
    // Black squares on the handles, only while the item is selected.
    virtual void DrawHandles(IPainter& painter);
    // A handle number when the item is selected and a handle holds the point, else kHitBody on
    // the body, else kHitNothing. Picture coordinates.
    virtual int HitTest(int x, int y);
    virtual bool IsOnItem(int x, int y);
    virtual void Move(int dx, int dy, int dxWnd, int dyWnd);
    virtual void MoveHandle(int x, int y, int xWnd, int yWnd, int handle);
    virtual void BeginEdit();
    virtual void EndEdit();
    // Draws the item in picture coordinates.
    virtual void Draw(IPainter& painter) = 0;
    // Feedback drawn straight onto the surface while the item is dragged, in surface
    // coordinates.
    virtual void DrawTracking(IPainter& painter) = 0;
    // Where Draw and DrawHandles draw now, in picture coordinates: what a change of the item
    // repaints. By default its bounds grown by a few pixels, and its handles.
    virtual void GetOutline(ItemOutline& outline) const;

    // Mouse handlers receive the same mouse position as a surface and a picture point.
    virtual void OnLButtonDown(const Point& surfacePoint, const Point& point);
    virtual void OnLButtonUp(const Point& surfacePoint, const Point& point);
    virtual void OnMouseMove(const Point& surfacePoint, const Point& point);
    virtual void OnLButtonDblClk(const Point& surfacePoint, const Point& point);

    Rect GetRect() const { return NormalizedRect(m_start, m_end); }
    // The colour the item draws with, ARGB.
    uint32_t DrawnArgb() const { return ItemArgb(); }
    Rect GetWndRect() const { return NormalizedRect(m_startWnd, m_endWnd); }
    // Recomputes the surface points from the picture points for a new zoom or scroll.
    void UpdateWndCoords(float zoomX, float zoomY, int scrollX, int scrollY);

    // The canvas and the tools read and write these directly.
    int m_handleCount = 0;
    bool m_selected = false;
    bool m_tracking = false;
    Point m_start;
    Point m_end;
    Point m_startWnd;
    Point m_endWnd;
    IItemHost* m_host;  // not owned
    uint32_t m_color = kDefaultItemColor;
    bool m_invalidateOnDrag = false;

protected:
    // The scale of the picture's screen (1 without a picture), which the item's widths, heads,
    // handles and hit tolerances are multiplied by.
    float Scale() const;
    // A length in pixels of a picture at scale 1, for this item's picture, rounded.
    int ScaledPixels(int pixels) const;
    // How far anti-aliased edges may reach beyond an outline's geometry.
    static constexpr int kOutlineMargin = 2;

    // The squares of the handles when the item is selected, a pixel wider on every side.
    void AddHandleBands(std::vector<Rect>& bands) const;
    // Adds the deltas to both point pairs.
    void OffsetPoints(int dx, int dy, int dxWnd, int dyWnd);
    // The item's color as opaque ARGB.
    uint32_t ItemArgb() const { return ColorRefToArgb(m_color); }
};

class CanvasItemFactory {
public:
    explicit CanvasItemFactory(IItemHost* host) : m_host(host) {}
    virtual ~CanvasItemFactory() = default;
    CanvasItemFactory(const CanvasItemFactory&) = delete;
    CanvasItemFactory& operator=(const CanvasItemFactory&) = delete;

    // Sets the tool's cursor while the mouse moves over the surface.
    virtual void OnMouseMove(int xWnd, int yWnd, int x, int y);
    virtual std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) = 0;

    IItemHost* m_host;  // not owned
    // The item being drawn with this tool until the canvas commits it.
    std::unique_ptr<CanvasItem> m_current;
};

// The factories whose tools show the cross cursor.
class CrossCursorFactory : public CanvasItemFactory {
public:
    using CanvasItemFactory::CanvasItemFactory;
    void OnMouseMove(int xWnd, int yWnd, int x, int y) override;
};
