#include "canvas/redact_item.h"

namespace {

// The fill reaches this far past the rectangle: an anti-aliased edge covers the pixels it
// crosses only in part, and a pixel on the rectangle's edge must not keep any of its own color.
constexpr int kFillOverreach = 1;

}  // namespace

bool RedactItem::IsOnItem(int x, int y) {
    return PtInRect(GetRect(), {x, y});
}

void RedactItem::Draw(IPainter& painter) {
    const Rect bounds = GetRect();
    if (bounds.IsEmpty()) {
        return;
    }
    painter.FillRectangle(InflateRect(bounds, kFillOverreach), ItemArgb());
    if (m_tracking) {
        // While it is drawn, a thin outline shows the rectangle over a dark color too.
        painter.DrawRectangle(bounds, kTrackingOutlineArgb, kTrackingOutlineWidth * Scale(),
                              StrokeAlignment::Inset, LineJoin::Miter);
    }
}

void RedactItem::GetCommittedOutline(ItemOutline& outline) const {
    outline.bands.push_back(InflateRect(GetRect(), kFillOverreach + kOutlineMargin));
}

std::unique_ptr<CanvasItem> RedactItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<RedactItem>(host);
}
