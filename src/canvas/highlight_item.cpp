#include "canvas/highlight_item.h"

#include <cmath>

void CHighlightItem::Draw(IPainter& painter) {
    if (m_bTracking) {
        DrawTrackingFrame(painter, kWhiteVeilArgb);
        return;
    }
    painter.DrawRectangle(GetRect(), ItemArgb(), kFrameWidth * Scale(), StrokeAlignment::Inset,
                          LineJoin::Miter);
}

void CHighlightItem::GetCommittedOutline(ItemOutline& outline) const {
    AddEdgeBands(GetRect(), kOutlineMargin,
                 static_cast<int>(std::ceil(kFrameWidth * Scale())) + kOutlineMargin,
                 outline.bands);
}

std::unique_ptr<CCanvasItem> CHighlightItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CHighlightItem>(pPanel);
}
