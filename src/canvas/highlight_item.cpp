#include "canvas/highlight_item.h"

void CHighlightItem::Draw(IPainter& painter) {
    if (m_bTracking) {
        DrawTrackingFrame(painter, kWhiteVeilArgb);
        return;
    }
    painter.DrawRectangle(GetRect(), ItemArgb(), kFrameWidth * Scale(), StrokeAlignment::Inset,
                          LineJoin::Miter);
}

std::unique_ptr<CCanvasItem> CHighlightItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CHighlightItem>(pPanel);
}
