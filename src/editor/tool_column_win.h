// The editor's right column of picture buttons: a button for each row of the tool table, with
// its hint, then undo and redo, and the two zoom buttons. It shows the pictures of the editor's
// scale and which tool and zoom mode are chosen; the editor's window routes their clicks.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/tool_table.h"
#include "ui/shaped_button_win.h"

class ToolColumn {
public:
    ToolColumn();

    // Binds the column's buttons of the editor's dialog and gives each tool button its hint.
    void Attach(HWND editor);

    // The pictures and button sizes for the scale (percent), the chosen tool and zoom mode.
    void ShowPictures(int scale, bool fitToWindow);
    // Shows the tool as the chosen one.
    void ShowChosen(Tool tool);
    void ShowZoomMode(bool fitToWindow);

    // Where the column's controls stand, and moving them where the layout puts them; rect reads
    // a control's rectangle in the editor's client coordinates.
    EditorColumnRects Rects(const std::function<Rect(HWND)>& rect) const;
    void Move(const EditorColumnMoves& moves) const;

private:
    void StackAndSize(int scale) const;
    void AddHints() const;
    HWND Item(int id) const { return ::GetDlgItem(m_editor, id); }

    HWND m_editor = nullptr;
    // One a row of the tool table, in its order.
    std::vector<ShapedButton> m_toolButtons;
    ShapedButton m_undoButton;
    ShapedButton m_redoButton;
    ShapedButton m_actualSizeButton;
    ShapedButton m_fitToWindowButton;
    Tool m_chosen = kStartingTool;
};
