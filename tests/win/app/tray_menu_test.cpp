#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "editor/editor_commands.h"
#include "editor/tool_table.h"
#include "resources/resource.h"
#include "win32/handles_win.h"

namespace {

// The command of every item of a menu, its submenus' included.
void CollectCommands(HMENU menu, std::set<int>& commands) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU submenu = ::GetSubMenu(menu, i)) {
            CollectCommands(submenu, commands);
        } else if (const UINT id = ::GetMenuItemID(menu, i); id != 0 && id != UINT(-1)) {
            commands.insert(static_cast<int>(id));
        }
    }
}

std::set<int> MenuCommands(int menuId) {
    const win::UniqueMenu menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuId)));
    std::set<int> commands;
    if (menu) {
        CollectCommands(menu.get(), commands);
    }
    return commands;
}

// The icon's menu reports its choices to the editor's window, which runs its own commands (the
// picture's context menu, its buttons) by the number alone: a number the two shared would run
// the editor's command from the icon's menu, or the other way round.
TEST(TrayMenu, ItsCommandsAreNoneOfTheEditors) {
    const std::set<int> tray = MenuCommands(IDR_TRAY_MENU);
    // The submenu's entries are among them.
    ASSERT_TRUE(tray.contains(ID_TRAY_DELAY_3));
    ASSERT_TRUE(tray.contains(ID_TRAY_DELAY_10));

    std::set<int> editor = MenuCommands(IDR_CONTEXT_MENU);
    ASSERT_FALSE(editor.empty());
    for (const EditorCommandRow& row : EditorCommands()) {
        editor.insert(row.commandId);
    }
    for (const ToolRow& row : ToolTable()) {
        editor.insert(row.buttonId);
        editor.insert(row.menuCommand);
    }
    for (int command : tray) {
        EXPECT_FALSE(editor.contains(command)) << command;
    }
}

}  // namespace
