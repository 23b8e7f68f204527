// The command table names the submit panel's private messages by number: they must be the ones
// the panel sends, or its buttons would do nothing, or the wrong thing.
#include <gtest/gtest.h>

#include "editor/editor_commands.h"
#include "ui/messages_win.h"

namespace {

TEST(PanelMessages, EachPanelMessageRunsItsButtonsCommand) {
    const struct {
        UINT message;
        EditorCommand command;
    } cases[] = {{UM_SUBMIT, EditorCommand::SubmitToServer},
                 {UM_SAVE_TO_DISK, EditorCommand::SaveToDisk},
                 {UM_SEND_EMAIL, EditorCommand::SendByEmail}};
    for (const auto& c : cases) {
        const EditorCommandRow* row = CommandForPanelMessage(c.message);
        ASSERT_NE(row, nullptr) << c.message;
        EXPECT_EQ(row->command, c.command) << c.message;
    }
    // The other private messages are not the panel's.
    for (UINT message : {UM_TRAY_NOTIFY, UM_TEXT_EDIT, UM_UPLOAD_DONE, UM_QUIT_REQUEST}) {
        EXPECT_EQ(CommandForPanelMessage(message), nullptr) << message;
    }
}

}  // namespace
