/*
 * Drives the column's controls by their ids in the editor's dialog, with m_toolButtons running
 * parallel to the tool table: button i belongs to row i. Attach must come first, because the other
 * methods look controls up through m_editor or use the buttons it binds. ShowPictures then hands
 * out the scale, stacks and sizes the controls and loads their pictures. For placing, Rects
 * reports where the controls stand and Move applies the rectangles that come back.
 */
#include "editor/tool_column_win.h"

#include <commctrl.h>

#include <iterator>

#include "resources/resource.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"

namespace {

// The buttons' sizes in pixels of 100 %; the pictures of the buttons are drawn for them.
constexpr int kToolButtonSide = 62;
constexpr SIZE kHistoryButton{62, 31};  // undo, redo
constexpr SIZE kZoomButton{84, 29};

// An empty rectangle means the control stays as it is. The stacking order is left alone, so the
// keyboard order set by StackAndSize survives every move.
void MoveTo(HWND control, const std::optional<Rect>& rect) {
    if (rect) {
        ::SetWindowPos(control, nullptr, rect->left, rect->top, rect->Width(), rect->Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

// Sized once from the table and not grown later, so no button object changes its address after it
// is tied to a window.
ToolColumn::ToolColumn() : m_toolButtons(ToolTable().size()) {}

void ToolColumn::Attach(HWND editor) {
    m_editor = editor;
    // The tool buttons are made from the table, not the dialog template: the layout and the
    // pictures give them their places, sizes and order.
    const auto tools = ToolTable();
    for (size_t i = 0; i < tools.size(); ++i) {
        // For a child window the menu argument carries the control id, which is how Item finds the
        // button later. It starts with no size at the origin: StackAndSize gives it a size and
        // Move a place.
        HWND button =
            ::CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_BUTTONW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, editor,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(tools[i].buttonId)),
                              ::GetModuleHandleW(nullptr), nullptr);
        m_toolButtons[i].Subclass(button);
    }
    m_undoButton.SubclassDlgItem(IDC_BTN_UNDO, editor);
    m_redoButton.SubclassDlgItem(IDC_BTN_REDO, editor);
    m_actualSizeButton.SubclassDlgItem(IDC_BTN_ACTUAL_SIZE, editor);
    m_fitToWindowButton.SubclassDlgItem(IDC_BTN_FIT_TO_WINDOW, editor);
    // Comes after the loop because each hint is attached to the window of its tool button, looked
    // up by id.
    AddHints();
}

void ToolColumn::AddHints() const {
    // Owned by the editor, the tooltip window goes with it.
    HWND tips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_editor, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (tips == nullptr) {
        return;  // the buttons work without their hints
    }
    for (const ToolRow& row : ToolTable()) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // The tool is identified by its window handle, and the tooltip subclasses that window to
        // see the mouse itself, so the editor needs no code to relay mouse messages.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_editor;
        tool.uId = reinterpret_cast<UINT_PTR>(Item(row.buttonId));
        // The structure wants a writable pointer, but adding a tool only reads the text.
        tool.lpszText = const_cast<wchar_t*>(row.hint);
        ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void ToolColumn::ShowPictures(int scale, bool fitToWindow) {
    ShowScaledPicture(Item(IDC_LOGO), IDB_LOGO, scale);
    ShowScaledPicture(Item(IDC_TOOL_FRAME), IDB_TOOL_FRAME, scale);
    // Each button gets the scale before any picture is set on it further down.
    for (ShapedButton& button : m_toolButtons) {
        button.SetImageScale(scale);
    }
    for (ShapedButton* button :
         {&m_undoButton, &m_redoButton, &m_actualSizeButton, &m_fitToWindowButton}) {
        button->SetImageScale(scale);
    }
    StackAndSize(scale);
    // The remembered tool is shown again, which sets the pictures of all tool buttons after the
    // change of scale.
    ShowChosen(m_chosen);
    m_undoButton.SetImage(IDB_UNDO);
    m_redoButton.SetImage(IDB_REDO);
    ShowZoomMode(fitToWindow);
}

void ToolColumn::ShowChosen(Tool tool) {
    m_chosen = tool;
    const auto tools = ToolTable();
    // Every button is set, not just the new one, so the formerly chosen button gets its plain
    // picture back without being tracked.
    for (size_t i = 0; i < tools.size(); ++i) {
        m_toolButtons[i].SetImage(tools[i].tool == tool ? tools[i].selectedPicture
                                                        : tools[i].picture);
    }
}

void ToolColumn::ShowZoomMode(bool fitToWindow) {
    // One flag drives both buttons, so exactly one of the two zoom modes is shown as active.
    m_fitToWindowButton.SetImage(fitToWindow ? IDB_ZOOM_FIT_ACTIVE : IDB_ZOOM_FIT);
    m_actualSizeButton.SetImage(fitToWindow ? IDB_ZOOM_ACTUAL : IDB_ZOOM_ACTUAL_ACTIVE);
}

void ToolColumn::StackAndSize(int scale) const {
    const auto px = [scale](int pixels) { return ScalePixels(pixels, scale); };
    constexpr SIZE kKeepSize{0, 0};
    // At 150 % a tool button becomes 93 pixels square, from 62.
    const SIZE toolButton{px(kToolButtonSide), px(kToolButtonSide)};
    const SIZE historyButton{px(kHistoryButton.cx), px(kHistoryButton.cy)};
    const SIZE zoomButton{px(kZoomButton.cx), px(kZoomButton.cy)};
    struct Placement {
        int id;
        int after;
        SIZE size;
    };
    // Each goes right after the control named, so the last one placed comes first: the tool
    // buttons are placed from the table's end, and the keyboard visits them in its order.
    std::vector<Placement> placements = {{IDC_LOGO, IDC_RIGHT_COLUMN, kKeepSize},
                                         {IDC_TOOL_FRAME, IDC_RIGHT_COLUMN, kKeepSize}};
    const auto tools = ToolTable();
    // With rows A, B, C the calls place C, B, A, each directly after the frame, which leaves
    // frame, A, B, C.
    for (auto row = tools.rbegin(); row != tools.rend(); ++row) {
        placements.push_back({row->buttonId, IDC_TOOL_FRAME, toolButton});
    }
    const Placement rest[] = {
        {IDC_BTN_UNDO, IDC_TOOL_FRAME, historyButton},
        {IDC_BTN_REDO, IDC_TOOL_FRAME, historyButton},
        {IDC_BTN_ACTUAL_SIZE, IDC_RIGHT_COLUMN, zoomButton},
        {IDC_BTN_FIT_TO_WINDOW, IDC_RIGHT_COLUMN, zoomButton},
        {IDC_COLORS_FRAME, IDC_TOOL_FRAME, kKeepSize},
        {IDC_SUBMIT_FRAME, IDC_TOOL_FRAME, kKeepSize},
    };
    placements.insert(placements.end(), std::begin(rest), std::end(rest));
    // The order of the list is the order of the calls and decides the result. After the right
    // column come fit to window, actual size, the tool frame, the submit frame, the colours frame,
    // redo, undo, the tools in table order and finally the logo.
    for (const Placement& placement : placements) {
        UINT flags = SWP_NOMOVE | SWP_NOACTIVATE;
        // A width of zero marks kKeepSize: such a control is only restacked.
        if (placement.size.cx == 0) {
            flags |= SWP_NOSIZE;
        }
        ::SetWindowPos(Item(placement.id), Item(placement.after), 0, 0, placement.size.cx,
                       placement.size.cy, flags);
    }
}

EditorColumnRects ToolColumn::Rects(const std::function<Rect(HWND)>& rect) const {
    EditorColumnRects rects;
    rects.toolFrame = rect(Item(IDC_TOOL_FRAME));
    // Appended in table order, the same order in which Move reads its tool rectangles.
    for (const ToolRow& row : ToolTable()) {
        rects.tools.push_back(rect(Item(row.buttonId)));
    }
    rects.undo = rect(Item(IDC_BTN_UNDO));
    rects.redo = rect(Item(IDC_BTN_REDO));
    rects.colorFrame = rect(Item(IDC_COLORS_FRAME));
    rects.actualSize = rect(Item(IDC_BTN_ACTUAL_SIZE));
    rects.fitToWindow = rect(Item(IDC_BTN_FIT_TO_WINDOW));
    rects.submitFrame = rect(Item(IDC_SUBMIT_FRAME));
    return rects;
}

void ToolColumn::Move(const EditorColumnMoves& moves) const {
    MoveTo(Item(IDC_TOOL_FRAME), moves.toolFrame);
    const auto tools = ToolTable();
    // Stops at the shorter of the two lists, so moves without tool rectangles leave the tool
    // buttons where they are.
    for (size_t i = 0; i < tools.size() && i < moves.tools.size(); ++i) {
        MoveTo(Item(tools[i].buttonId), moves.tools[i]);
    }
    MoveTo(Item(IDC_BTN_UNDO), moves.undo);
    MoveTo(Item(IDC_BTN_REDO), moves.redo);
    MoveTo(Item(IDC_COLORS_FRAME), moves.colorFrame);
    MoveTo(Item(IDC_BTN_ACTUAL_SIZE), moves.actualSize);
    MoveTo(Item(IDC_BTN_FIT_TO_WINDOW), moves.fitToWindow);
    MoveTo(Item(IDC_SUBMIT_FRAME), moves.submitFrame);
}
