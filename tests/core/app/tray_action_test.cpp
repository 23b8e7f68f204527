#include "app/tray_action.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayAction, MouseMessagesOfTheIcon) {
    EXPECT_EQ(TrayActionFor(0x0201), TrayAction::TakeScreenshot);  // left button down
    EXPECT_EQ(TrayActionFor(0x0203), TrayAction::ShowEditor);      // left double click
    EXPECT_EQ(TrayActionFor(0x0204), TrayAction::ShowMenu);        // right button down
    EXPECT_EQ(TrayActionFor(0x0202), TrayAction::None);            // left button up
    EXPECT_EQ(TrayActionFor(0x0205), TrayAction::None);            // right button up
    EXPECT_EQ(TrayActionFor(0x0200), TrayAction::None);            // mouse move
}

}  // namespace
