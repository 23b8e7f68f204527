#include "canvas/crop_item.h"

void CropItem::Draw(IPainter& painter) {
    if (m_tracking) {
        DrawTrackingFrame(painter, kCropVeilArgb);
        return;
    }
    // Drawn after every other item, so the shade covers them too.
    painter.FillClipExcept(GetRect(), kCropShadeArgb);
}

void CropItem::GetCommittedOutline(ItemOutline& outline) const {
    outline.veil = GetRect();
    AddEdgeBands(outline.veil, kOutlineMargin, kOutlineMargin, outline.bands);
}

std::unique_ptr<CanvasItem> CropItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<CropItem>(host);
}
