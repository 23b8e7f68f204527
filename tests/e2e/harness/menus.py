"""Pop-up menus of the programs under test, operated with the mouse.

Wine keeps menus inside the owning process, so another process cannot ask a menu window for
its items. The items are known from the program's menu resource, and their places follow from
the menu window's height: Wine's default metrics give every text item 17 pixels and every
separator 8, and the rest is the border, equal above and below (measured here)."""

# The notification icon's menu of Snapwick, as its menu resource 128 holds it.
TRAY_MENU_ITEMS = [(32771, "About"), (0, ""), (32772, "Take a screenshot\tCtrl+PrtScn"), (0, ""),
                   (32774, "Exit")]
ITEM_HEIGHT = 17
SEPARATOR_HEIGHT = 8


def visible_menu(agent):
    return next((w for w in agent.windows() if w.class_name == "#32768" and w.visible), None)


def wait_menu(agent, timeout=10):
    return agent.wait_for(lambda: visible_menu(agent), timeout=timeout, what="a pop-up menu")


def item_center(menu_window, items, text):
    """Screen point in the middle of the item with this text; items as (command, text) pairs
    in menu order, separators with command 0."""
    left, top, right, bottom = menu_window.rect
    heights = [SEPARATOR_HEIGHT if command == 0 else ITEM_HEIGHT for command, _ in items]
    border = (bottom - top - sum(heights)) / 2
    y = top + border
    for (command, label), height in zip(items, heights):
        if command != 0 and label == text:
            return (left + right) // 2, int(y + height / 2)
        y += height
    raise KeyError(text)


def choose(agent, xinput, items, text):
    menu = wait_menu(agent)
    xinput.click(*item_center(menu, items, text))
    agent.wait_for(lambda: not visible_menu(agent), what="the menu to close")


def dismiss(agent, xinput, outside=(5, 5)):
    """Closes an open menu without choosing, by clicking elsewhere."""
    xinput.click(*outside)
    agent.wait_for(lambda: not visible_menu(agent), what="the menu to close")


def system_menu_anchor(agent, xinput):
    """Alt+Space opens the active window's system menu and Escape closes it again, each waited
    for: keyboard input the window's thread handles after everything typed or clicked into it
    before."""
    xinput.key("alt+space")
    wait_menu(agent)
    xinput.key("Escape")
    agent.wait_for(lambda: not visible_menu(agent), what="the system menu to close")
