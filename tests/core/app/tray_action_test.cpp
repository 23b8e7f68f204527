/*
 * Checks which action the three named mouse events of the tray icon lead to, and that Other leads
 * to none.
 */
#include "app/tray_action.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayAction, MouseEventsOfTheIcon) {
    EXPECT_EQ(TrayActionFor(TrayMouseEvent::LeftButtonDown), TrayAction::TakeScreenshot);
    EXPECT_EQ(TrayActionFor(TrayMouseEvent::LeftDoubleClick), TrayAction::ShowEditor);
    EXPECT_EQ(TrayActionFor(TrayMouseEvent::RightButtonDown), TrayAction::ShowMenu);
    EXPECT_EQ(TrayActionFor(TrayMouseEvent::Other), TrayAction::None);
}

}  // namespace
