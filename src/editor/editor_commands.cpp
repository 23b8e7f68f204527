/*
 * Holds the editor's commands in one constant table and finds a row by Ctrl key or by submit panel
 * message. Both lookups scan from the top and return a pointer into the static table, so a result
 * stays valid while the program runs. Neither looks at the row's rule: that is left to the caller,
 * through IsEnabled.
 */
#include "editor/editor_commands.h"

#include "resources/resource.h"

namespace {

// The submit panel's private messages, numbered from WM_USER as ui/messages_win.h has them (the
// editor's window checks that they agree).
constexpr unsigned kUser = 0x0400;
constexpr unsigned kSubmitMessage = kUser + 5;
constexpr unsigned kSaveMessage = kUser + 7;
constexpr unsigned kEmailMessage = kUser + 8;

constexpr EnabledRule kAlways = EnabledRule::Always;

constexpr EditorCommandRow kCommands[] = {
    {EditorCommand::OpenHomePage, IDC_LOGO, 0, 0, kAlways},
    {EditorCommand::Undo, IDC_BTN_UNDO, 0, 'Z', kAlways},
    {EditorCommand::Redo, IDC_BTN_REDO, 0, 'Y', kAlways},
    {EditorCommand::ActualSize, IDC_BTN_ACTUAL_SIZE, 0, 0, kAlways},
    {EditorCommand::FitToWindow, IDC_BTN_FIT_TO_WINDOW, 0, 0, kAlways},
    {EditorCommand::DeleteSelected, ID_CTX_DELETE_ITEM, 0, 'D', kAlways},
    {EditorCommand::CopyToClipboard, ID_CTX_COPY, 0, 'C', kAlways},
    {EditorCommand::SubmitToServer, ID_CTX_SUBMIT, kSubmitMessage, 'O', kAlways},
    {EditorCommand::SaveToDisk, 0, kSaveMessage, 'S', kAlways},
    {EditorCommand::SendByEmail, 0, kEmailMessage, 0, kAlways},
    // Ctrl+E mails only where the mail program is Outlook; the Email button always does.
    {EditorCommand::SendByEmail, 0, 0, 'E', EnabledRule::OutlookIsMailClient},
};

}  // namespace

std::span<const EditorCommandRow> EditorCommands() {
    return kCommands;
}

const EditorCommandRow* CommandForCtrlKey(unsigned virtualKey) {
    for (const EditorCommandRow& row : kCommands) {
        // 0 marks a row without a key; without the first test a virtual key of 0 would match the
        // OpenHomePage row.
        if (row.ctrlKey != 0 && static_cast<unsigned>(row.ctrlKey) == virtualKey) {
            return &row;
        }
    }
    return nullptr;
}

const EditorCommandRow* CommandForPanelMessage(unsigned message) {
    for (const EditorCommandRow& row : kCommands) {
        // The same guard for message 0: rows without a panel message must not match. 0x0407 finds
        // the SaveToDisk row.
        if (row.panelMessage != 0 && row.panelMessage == message) {
            return &row;
        }
    }
    return nullptr;
}
