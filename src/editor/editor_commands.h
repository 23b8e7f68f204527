// The editor's commands apart from choosing a tool (the tool table's), one row each with every
// way it is reached: a button or a context-menu entry, a private message of the submit panel, a
// Ctrl key, and the rule that says when the way may run it.
#pragma once

#include <span>

enum class EditorCommand {
    OpenHomePage,
    Undo,
    Redo,
    ActualSize,
    FitToWindow,
    DeleteSelected,
    CopyToClipboard,
    SubmitToServer,
    SaveToDisk,
    SendByEmail,
};

enum class EnabledRule {
    Always,
    // Only while the default mail program is Outlook: what Ctrl+E asks for is Outlook's own key.
    OutlookIsMailClient,
};

struct EditorCommandRow {
    EditorCommand command;
    int commandId;          // button or context-menu entry, 0 for none
    unsigned panelMessage;  // the private message the submit panel sends (WM_USER + n), 0 for none
    char ctrlKey;           // Ctrl and this key (a capital letter: its virtual key), 0 for none
    EnabledRule enabled;
};

std::span<const EditorCommandRow> EditorCommands();

// The row Ctrl and this virtual key runs, or null when the key is no shortcut.
const EditorCommandRow* CommandForCtrlKey(unsigned virtualKey);

// The row the submit panel's private message runs, or null.
const EditorCommandRow* CommandForPanelMessage(unsigned message);

// Whether a row whose way carries this rule runs; the mail program is asked only when the rule
// needs it.
template <class IsOutlook>
bool IsEnabled(EnabledRule rule, IsOutlook isOutlookMailClient) {
    return rule == EnabledRule::Always || isOutlookMailClient();
}
