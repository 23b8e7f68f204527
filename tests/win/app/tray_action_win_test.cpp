/*
 * Runs window messages through TrayMouseEventOf and its result through TrayActionFor: left press,
 * left double click and right press each give their action, while releases and moves give None.
 */
#include "app/tray_action_win.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayActionWin, MouseMessagesOfTheIcon) {
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_LBUTTONDOWN)), TrayAction::TakeScreenshot);
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_LBUTTONDBLCLK)), TrayAction::ShowEditor);
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_RBUTTONDOWN)), TrayAction::ShowMenu);
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_LBUTTONUP)), TrayAction::None);
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_RBUTTONUP)), TrayAction::None);
    EXPECT_EQ(TrayActionFor(TrayMouseEventOf(WM_MOUSEMOVE)), TrayAction::None);
}

}  // namespace
