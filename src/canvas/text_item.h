// A text annotation: word-wrapped text in the item's color on a nearly opaque white box. The
// text is typed in a panel laid over the item on the drawing surface; while the panel is open
// the panel shows the text and the item draws nothing and stays where it is.
#pragma once

#include <memory>
#include <string>

#include "canvas/rectangle_item.h"
#include "canvas/text_editor.h"

class TextItem : public RectangleItem, public ITextEditorClient {
public:
    static constexpr uint32_t kFrameArgb = 0xFF000000;
    static constexpr float kFrameWidth = 2.0f;
    static constexpr uint32_t kBoxArgb = 0xF0FFFFFF;
    // Drawn when the panel's text was erased behind the item's back.
    static constexpr wchar_t kEmptyText[] = L"<<Empty>>";

    // Asks the panel's surface for the item's windows.
    explicit TextItem(IItemHost* host);
    ~TextItem() override;

    CanvasItemKind GetKind() const override { return CanvasItemKind::Text; }
    // The whole rectangle is the body.
    bool IsOnItem(int x, int y) override;
    // Both refuse while the panel is open: the panel would no longer cover the item.
    void Move(int dx, int dy, int dxWnd, int dyWnd) override;
    void MoveHandle(int x, int y, int xWnd, int yWnd, int handle) override;
    // Opens the panel at once.
    void BeginEdit() override;
    // Commits the panel's text and closes it.
    void EndEdit() override;
    void Draw(IPainter& painter) override;
    // The end of the creating drag asks for the panel, to open after the commit and repaint.
    void OnLButtonUp(const Point& surfacePoint, const Point& point) override;

    // The panel opens over the item's surface rectangle, one pixel inside its edges.
    void OnTextEdit() override;
    void OnTextCommitted() override;
    // The item's height follows the panel's, keeping its top edge.
    void OnPanelResized() override;

    bool IsEditing() const;
    ITextEditor* GetEditor() const { return m_editor.get(); }

    std::wstring m_text;

private:
    std::unique_ptr<ITextEditor> m_editor;  // null where the surface has no windows
};

class TextItemFactory : public CrossCursorFactory {
public:
    using CrossCursorFactory::CrossCursorFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override;
};
