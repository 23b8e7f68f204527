#include "canvas/crop_item.h"

void CCropItem::Draw(IPainter& painter) {
    if (m_bTracking) {
        DrawTrackingFrame(painter, kCropVeilArgb);
        return;
    }
    // Drawn after every other item, so the shade covers them too.
    painter.FillClipExcept(GetRect(), kCropShadeArgb);
}

void CCropItem::GetCommittedOutline(ItemOutline& outline) const {
    outline.veil = GetRect();
    AddEdgeBands(outline.veil, kOutlineMargin, kOutlineMargin, outline.bands);
}

std::unique_ptr<CCanvasItem> CCropItemFactory::CreateItem(CCanvasPanel* pPanel) {
    return std::make_unique<CCropItem>(pPanel);
}
