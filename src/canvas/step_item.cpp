/*
 * Keeps a badge as the square between the item's two points and draws it with its number. A press
 * takes the next number from the host and places the square around the pointer; each move while
 * tracking places it again and repaints the old and new look together. Hit tests use the disc
 * inside the square, not the square itself.
 */
#include "canvas/step_item.h"

#include <string>

#include "canvas/item_host.h"
#include "canvas/view_transform.h"

namespace {

// Perceived lightness, 0 to 255 (the YIQ weights), from which black ink reads better than white.
constexpr int kLightFill = 128;

}  // namespace

uint32_t ContrastingInkArgb(uint32_t colorRef) {
    const int red = static_cast<int>(colorRef & 0xFF);
    const int green = static_cast<int>((colorRef >> 8) & 0xFF);
    const int blue = static_cast<int>((colorRef >> 16) & 0xFF);
    // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76 and gets
    // white ink; pure green gives 149 and gets black.
    const int lightness = (299 * red + 587 * green + 114 * blue) / 1000;
    return lightness >= kLightFill ? 0xFF000000 : 0xFFFFFFFF;
}

StepItem::StepItem(IItemHost* host) : CanvasItem(host) {
    m_handleCount = 4;
}

Point StepItem::GetCenter() const {
    const Rect bounds = GetRect();
    return {bounds.left + bounds.Width() / 2, bounds.top + bounds.Height() / 2};
}

void StepItem::GetHandlePoint(int handle, Point& point) const {
    const Rect bounds = GetRect();
    switch (handle) {
        case 1:
            point = bounds.TopLeft();
            break;
        case 2:
            point = {bounds.right, bounds.top};
            break;
        case 3:
            point = {bounds.right, bounds.bottom};
            break;
        case 4:
            point = {bounds.left, bounds.bottom};
            break;
        // Handles are numbered from 1, clockwise from the top left; any other number yields the
        // origin.
        default:
            point = {0, 0};
            break;
    }
}

bool StepItem::IsOnItem(int x, int y) {
    const Point center = GetCenter();
    // Widened before the subtraction, so that neither the differences nor their squares overflow
    // an int for points far away.
    const long long dx = static_cast<long long>(x) - center.x;
    const long long dy = static_cast<long long>(y) - center.y;
    const long long radius = GetRect().Width() / 2;
    return dx * dx + dy * dy <= radius * radius;
}

void StepItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    OffsetPoints(dx, dy, dxWnd, dyWnd);
}

void StepItem::Draw(IPainter& painter) {
    const Rect bounds = GetRect();
    if (bounds.IsEmpty()) {
        return;
    }
    painter.DrawBadge(bounds, ItemArgb(), std::to_wstring(m_number), ContrastingInkArgb(m_color));
}

void StepItem::DrawTracking(IPainter& /*painter*/) {}

void StepItem::PlaceAt(const Point& point) {
    const int radius = ScaledPixels(kRadius);
    // The same radius on both sides keeps the width even, so GetCenter() returns this very point:
    // x = 100 with radius 13 spans 87 to 113, and 87 + 26 / 2 is 100.
    m_start = {point.x - radius, point.y - radius};
    m_end = {point.x + radius, point.y + radius};
    const ViewTransform view = m_host->GetTransform();
    UpdateWndCoords(view.ZoomX(), view.ZoomY(), view.ScrollX(), view.ScrollY());
}

void StepItem::OnLButtonDown(const Point& surfacePoint, const Point& point) {
    CanvasItem::OnLButtonDown(surfacePoint, point);
    m_number = m_host->NextStepNumber();
    // Placed after the base handler has run, so the two points end up holding the badge's square.
    PlaceAt(point);
    ItemOutline shown;
    GetOutline(shown);
    // The badge had no look before the press, hence the empty first outline.
    m_host->InvalidateChange({}, shown);
    m_host->UpdateNow();
}

void StepItem::OnMouseMove(const Point& /*surfacePoint*/, const Point& point) {
    if (!m_tracking) {
        return;
    }
    // Taken before PlaceAt() overwrites the points; otherwise the badge's old place would not be
    // repainted.
    ItemOutline before;
    GetOutline(before);
    PlaceAt(point);
    ItemOutline after;
    GetOutline(after);
    m_host->InvalidateChange(before, after);
    m_host->UpdateNow();
}

std::unique_ptr<CanvasItem> StepItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<StepItem>(host);
}
