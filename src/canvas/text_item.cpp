#include "canvas/text_item.h"

#include "canvas/item_host.h"

namespace {

// How far outside the item a commit repaints, for the frame and the selection handles.
constexpr int kRepaintMargin = 6;

}  // namespace

TextItem::TextItem(IItemHost* host) : RectangleItem(host) {
    if (m_host != nullptr && m_host->GetSurface() != nullptr) {
        m_editor = m_host->GetSurface()->CreateTextEditor(*this, Scale());
    }
}

TextItem::~TextItem() {
    // The windows go first, so nothing they do on the way reaches a half-destroyed item.
    m_editor.reset();
}

bool TextItem::IsOnItem(int x, int y) {
    return PtInRect(GetRect(), {x, y});
}

bool TextItem::IsEditing() const {
    return m_editor != nullptr && m_editor->IsPanelVisible();
}

void TextItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    if (IsEditing()) {
        return;
    }
    RectangleItem::Move(dx, dy, dxWnd, dyWnd);
}

void TextItem::MoveHandle(int x, int y, int xWnd, int yWnd, int handle) {
    if (IsEditing()) {
        return;
    }
    RectangleItem::MoveHandle(x, y, xWnd, yWnd, handle);
}

void TextItem::BeginEdit() {
    if (m_editor != nullptr) {
        m_editor->SendEditRequest();
    }
}

void TextItem::EndEdit() {
    if (m_editor != nullptr) {
        m_editor->ClosePanel();
    }
}

void TextItem::Draw(IPainter& painter) {
    if (m_tracking) {
        DrawTrackingFrame(painter, kWhiteVeilArgb);
        return;
    }
    if (m_text.empty() || IsEditing()) {
        return;
    }
    if (m_editor != nullptr) {
        m_text = m_editor->GetPanelText();
    }
    const std::wstring_view text = m_text.empty() ? std::wstring_view(kEmptyText) : m_text;
    // The fill covers the frame, so the frame only shows faintly through it.
    const Rect bounds = GetRect();
    painter.DrawRectangle(bounds, kFrameArgb, kFrameWidth * Scale(), StrokeAlignment::Inset,
                          LineJoin::Round);
    painter.FillRectangle(bounds, kBoxArgb);
    painter.DrawWrappedText(text, InflateRect(bounds, -1), m_color,
                            m_editor != nullptr ? m_editor->GetFont() : nullptr);
}

void TextItem::OnLButtonUp(const Point& surfacePoint, const Point& point) {
    // Posted even for a press without a drag: that item is not committed, and its panel opens
    // empty at the press point.
    if (m_tracking && m_editor != nullptr) {
        m_editor->PostEditRequest();
    }
    CanvasItem::OnLButtonUp(surfacePoint, point);
}

void TextItem::OnTextEdit() {
    if (m_editor == nullptr) {
        return;
    }
    m_editor->OpenPanel(InflateRect(GetWndRect(), -1), m_color);
}

void TextItem::OnTextCommitted() {
    if (m_editor == nullptr) {
        return;
    }
    m_text = m_editor->GetPanelText();
    OnPanelResized();
    // The panel is told it is hidden before it leaves the screen, so a repaint made during this
    // event still found it open. Whatever lies under it is painted again once it is gone.
    if (m_host != nullptr) {
        m_host->InvalidateRect(InflateRect(GetWndRect(), ScaledPixels(kRepaintMargin)), true);
    }
}

void TextItem::OnPanelResized() {
    if (m_editor == nullptr || m_host == nullptr) {
        return;
    }
    const int height = m_editor->GetPanelClientHeight() + 2;
    if (GetWndRect().Height() == height) {
        return;
    }
    const ViewTransform view = m_host->GetTransform();
    // The panel grows downwards from the item's top edge, whichever way the item was drawn.
    if (m_startWnd.y <= m_endWnd.y) {
        m_endWnd.y = m_startWnd.y + height;
        m_end = view.ToPicture(m_endWnd);
    } else {
        m_startWnd.y = m_endWnd.y + height;
        m_start = view.ToPicture(m_startWnd);
    }
    m_host->InvalidateAll(true);
    m_host->UpdateNow();
}

std::unique_ptr<CanvasItem> TextItemFactory::CreateItem(IItemHost* host) {
    return std::make_unique<TextItem>(host);
}
