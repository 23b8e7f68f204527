// The rule that tells an editor shortcut from a key typed into a control, on key states set in
// the thread's own queue state, which is what the rule reads while a message is handled.
#include "editor/shortcut_keys_win.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

TEST(ShortcutKeys, OnlyCtrlHeldWithoutAltMakesAShortcut) {
    struct Case {
        const char* name;
        BYTE control, leftControl, rightControl, menu, rightMenu;
        bool shortcut;
    } cases[] = {
        {"no modifier", 0, 0, 0, 0, 0, false},
        {"left Ctrl held", kDown, kDown, 0, 0, 0, true},
        {"right Ctrl held", kDown, 0, kDown, 0, 0, true},
        // Pressed and released earlier: only the toggle bit is left.
        {"Ctrl pressed before, now up", kToggled, kToggled, 0, 0, 0, false},
        {"Ctrl held and toggled", kDown | kToggled, kDown | kToggled, 0, 0, 0, true},
        // AltGr reaches programs as left Ctrl plus right Alt.
        {"AltGr", kDown, kDown, 0, kDown, kDown, false},
        {"Ctrl+Alt", kDown, kDown, 0, kDown, 0, false},
        {"Alt alone", 0, 0, 0, kDown, 0, false},
        {"Ctrl held, Alt pressed before", kDown, kDown, 0, kToggled, 0, true},
    };
    std::array<BYTE, 256> saved{};
    ASSERT_TRUE(::GetKeyboardState(saved.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<BYTE, 256> keys{};
        keys[VK_CONTROL] = c.control;
        keys[VK_LCONTROL] = c.leftControl;
        keys[VK_RCONTROL] = c.rightControl;
        keys[VK_MENU] = c.menu;
        keys[VK_RMENU] = c.rightMenu;
        ASSERT_TRUE(::SetKeyboardState(keys.data()));
        EXPECT_EQ(IsShortcutKeyState(), c.shortcut);
    }
    ::SetKeyboardState(saved.data());
}

}  // namespace
