// The editor's command table: every way a command is reached leads to one command only, and the
// Ctrl keys the README promises run what it says.
#include "editor/editor_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "resources/resource.h"

namespace {

// The rule is checked along with the command because it belongs to the row, not the command:
// Ctrl+E depends on the mail program, while the other keys listed always work.
TEST(EditorCommands, CtrlKeysRunTheirCommands) {
    struct Case {
        char key;
        EditorCommand command;
        EnabledRule rule;
    } cases[] = {
        {'Z', EditorCommand::Undo, EnabledRule::Always},
        {'Y', EditorCommand::Redo, EnabledRule::Always},
        {'D', EditorCommand::DeleteSelected, EnabledRule::Always},
        {'C', EditorCommand::CopyToClipboard, EnabledRule::Always},
        {'S', EditorCommand::SaveToDisk, EnabledRule::Always},
        {'O', EditorCommand::SubmitToServer, EnabledRule::Always},
        {'E', EditorCommand::SendByEmail, EnabledRule::OutlookIsMailClient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const EditorCommandRow* row = CommandForCtrlKey(static_cast<unsigned>(c.key));
        // Stops the test here when the key has no row, since the next lines read through the
        // pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->command, c.command);
        EXPECT_EQ(row->enabled, c.rule);
    }
}

// Asking for key 0 must give null even though keyless rows store 0; a plain comparison against
// each row would return the first of them.
TEST(EditorCommands, OtherKeysAreNoShortcut) {
    // Lower-case letters are characters, never virtual keys; 0 marks a row without a key.
    for (unsigned key : {0u, unsigned{'z'}, unsigned{'A'}, unsigned{'V'}, unsigned{'X'}, 0x70u}) {
        EXPECT_EQ(CommandForCtrlKey(key), nullptr) << key;
    }
}

// Uniqueness is checked separately for menu ids, panel messages and Ctrl keys. The same command
// may still be reached several ways, even from separate rows, as the mail command is. Zero means
// the row lacks that way, so it is skipped and may repeat.
TEST(EditorCommands, NoWayLeadsToTwoCommands) {
    std::set<int> ids;
    std::set<unsigned> messages;
    std::set<char> keys;
    for (const EditorCommandRow& row : EditorCommands()) {
        if (row.commandId != 0) {
            // insert reports false in second when the value was already there, which is how a
            // duplicate shows.
            EXPECT_TRUE(ids.insert(row.commandId).second) << row.commandId;
        }
        if (row.panelMessage != 0) {
            EXPECT_TRUE(messages.insert(row.panelMessage).second) << row.panelMessage;
        }
        if (row.ctrlKey != 0) {
            EXPECT_TRUE(keys.insert(row.ctrlKey).second) << row.ctrlKey;
        }
    }
}

// Both ways run the same command but carry different rules, so the table needs a row for each.
TEST(EditorCommands, EmailButtonAlwaysMailsCtrlEOnlyWithOutlook) {
    const EditorCommandRow* button = CommandForPanelMessage(0x0400 + 8);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->command, EditorCommand::SendByEmail);
    int asked = 0;
    const auto outlook = [&asked](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    EXPECT_TRUE(IsEnabled(button->enabled, outlook(false)));
    EXPECT_EQ(asked, 0);  // the mail program is not looked up for the button

    const EditorCommandRow* key = CommandForCtrlKey('E');
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(IsEnabled(key->enabled, outlook(false)));
    EXPECT_TRUE(IsEnabled(key->enabled, outlook(true)));
    // One lookup for each of the two Ctrl+E checks: the answer is asked for anew, not remembered
    // from the first.
    EXPECT_EQ(asked, 2);
}

TEST(EditorCommands, ContextMenuEntriesRunTheirCommands) {
    // Returns the first row with the id, which is enough because ids are unique in the table.
    const auto commandOf = [](int id) {
        for (const EditorCommandRow& row : EditorCommands()) {
            if (row.commandId == id) {
                return row.command;
            }
        }
        // Records the failure but carries on, as the lambda still has to return a command. Without
        // it a missing logo row would go unnoticed, because the fallback below equals the command
        // expected for the logo.
        ADD_FAILURE() << "no row for " << id;
        return EditorCommand::OpenHomePage;
    };
    EXPECT_EQ(commandOf(ID_CTX_DELETE_ITEM), EditorCommand::DeleteSelected);
    EXPECT_EQ(commandOf(ID_CTX_COPY), EditorCommand::CopyToClipboard);
    EXPECT_EQ(commandOf(ID_CTX_SUBMIT), EditorCommand::SubmitToServer);
    EXPECT_EQ(commandOf(IDC_BTN_UNDO), EditorCommand::Undo);
    EXPECT_EQ(commandOf(IDC_LOGO), EditorCommand::OpenHomePage);
}

}  // namespace
