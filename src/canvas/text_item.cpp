#include "canvas/text_item.h"

#include "canvas/canvas.h"

namespace {

// How far outside the item a commit repaints, for the frame and the selection handles.
constexpr int kRepaintMargin = 6;

}  // namespace

TextItem::TextItem(Canvas* pPanel) : RectangleItem(pPanel) {
    if (m_pPanel != nullptr && m_pPanel->GetSurface() != nullptr) {
        m_pEditor = m_pPanel->GetSurface()->CreateTextEditor(*this, Scale());
    }
}

TextItem::~TextItem() {
    // The windows go first, so nothing they do on the way reaches a half-destroyed item.
    m_pEditor.reset();
}

bool TextItem::IsOnItem(int x, int y) {
    return PtInRect(GetRect(), {x, y});
}

bool TextItem::IsEditing() const {
    return m_pEditor != nullptr && m_pEditor->IsPanelVisible();
}

void TextItem::Move(int dx, int dy, int dxWnd, int dyWnd) {
    if (IsEditing()) {
        return;
    }
    RectangleItem::Move(dx, dy, dxWnd, dyWnd);
}

void TextItem::MoveHandle(int x, int y, int xWnd, int yWnd, int nHandle) {
    if (IsEditing()) {
        return;
    }
    RectangleItem::MoveHandle(x, y, xWnd, yWnd, nHandle);
}

void TextItem::BeginEdit() {
    if (m_pEditor != nullptr) {
        m_pEditor->SendEditRequest();
    }
}

void TextItem::EndEdit() {
    if (m_pEditor != nullptr) {
        m_pEditor->ClosePanel();
    }
}

void TextItem::Draw(IPainter& painter) {
    if (m_bTracking) {
        DrawTrackingFrame(painter, kWhiteVeilArgb);
        return;
    }
    if (m_strText.empty() || IsEditing()) {
        return;
    }
    if (m_pEditor != nullptr) {
        m_strText = m_pEditor->GetPanelText();
    }
    const std::wstring_view text = m_strText.empty() ? std::wstring_view(kEmptyText) : m_strText;
    // The fill covers the frame, so the frame only shows faintly through it.
    const Rect bounds = GetRect();
    painter.DrawRectangle(bounds, kFrameArgb, kFrameWidth * Scale(), StrokeAlignment::Inset,
                          LineJoin::Round);
    painter.FillRectangle(bounds, kBoxArgb);
    painter.DrawWrappedText(text, InflateRect(bounds, -1), m_crColor,
                            m_pEditor != nullptr ? m_pEditor->GetFont() : nullptr);
}

void TextItem::OnLButtonUp(const Point& ptWnd, const Point& pt) {
    // Posted even for a press without a drag: that item is not committed, and its panel opens
    // empty at the press point.
    if (m_bTracking && m_pEditor != nullptr) {
        m_pEditor->PostEditRequest();
    }
    CanvasItem::OnLButtonUp(ptWnd, pt);
}

void TextItem::OnTextEdit() {
    if (m_pEditor == nullptr) {
        return;
    }
    m_pEditor->OpenPanel(InflateRect(GetWndRect(), -1), m_crColor);
}

void TextItem::OnTextCommitted() {
    if (m_pEditor == nullptr) {
        return;
    }
    m_strText = m_pEditor->GetPanelText();
    OnPanelResized();
    // The panel is told it is hidden before it leaves the screen, so a repaint made during this
    // event still found it open. Whatever lies under it is painted again once it is gone.
    if (m_pPanel != nullptr) {
        m_pPanel->InvalidateRect(InflateRect(GetWndRect(), ScaledPixels(kRepaintMargin)), true);
    }
}

void TextItem::OnPanelResized() {
    if (m_pEditor == nullptr || m_pPanel == nullptr) {
        return;
    }
    const int height = m_pEditor->GetPanelClientHeight() + 2;
    if (GetWndRect().Height() == height) {
        return;
    }
    const ViewTransform view = m_pPanel->GetTransform();
    // The panel grows downwards from the item's top edge, whichever way the item was drawn.
    if (m_ptStartWnd.y <= m_ptEndWnd.y) {
        m_ptEndWnd.y = m_ptStartWnd.y + height;
        m_ptEnd = view.ToPicture(m_ptEndWnd);
    } else {
        m_ptStartWnd.y = m_ptEndWnd.y + height;
        m_ptStart = view.ToPicture(m_ptStartWnd);
    }
    m_pPanel->InvalidateAll(true);
    m_pPanel->UpdateNow();
}

std::unique_ptr<CanvasItem> TextItemFactory::CreateItem(Canvas* pPanel) {
    return std::make_unique<TextItem>(pPanel);
}
