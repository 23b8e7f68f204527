/*
 * Draws a rectangle as an inset frame, or as a tracking frame while m_tracking is set, and reports
 * the bands to repaint.
 */
#include "canvas/highlight_item.h"

#include <cmath>

void HighlightItem::Draw(IPainter& painter) {
    if (m_tracking) {
        DrawTrackingFrame(painter, kWhiteVeilArgb);
        return;
    }
    painter.DrawRectangle(GetRect(), ItemArgb(), kFrameWidth * Scale(), StrokeAlignment::Inset,
                          LineJoin::Miter);
}

void HighlightItem::GetCommittedOutline(ItemOutline& outline) const {
    // The stroke lies wholly inside, so outside needs only the margin; at Scale() 1.5, 4.5 pixels
    // round up to 5 inside.
    AddEdgeBands(GetRect(), kOutlineMargin,
                 static_cast<int>(std::ceil(kFrameWidth * Scale())) + kOutlineMargin,
                 outline.bands);
}

std::unique_ptr<CanvasItem> HighlightItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<HighlightItem>(host);
}
