"""Pop-up menus of the programs under test, operated with the mouse.

Wine keeps menus inside the owning process, so another process cannot ask a menu window for
its items. The items are read from the program's own menu resource, and their places follow from
the menu window's height: Wine's default metrics give every text item 17 pixels and every
separator 8, and the rest is the border, equal above and below (measured here). A test clicks an
item by the text the user sees; what the click does is the check."""

from .desktop import windows_path

# Snapwick's menu resources: the notification icon's menu and the picture's context menu.
TRAY_MENU, CONTEXT_MENU = 128, 165
ITEM_HEIGHT = 17
SEPARATOR_HEIGHT = 8


_items = {}


def items(agent, program, menu_id, submenu=None):
    """[(command, text)] of a program's menu resource, separators with command 0 and submenus
    with -1 (read once); with `submenu`, the text of one of them, that submenu's."""
    key = (str(program), menu_id, submenu)
    if key not in _items:
        if submenu is None:
            _items[key] = agent.resource_menu(windows_path(program), menu_id)[1]
        else:
            texts = [text for _, text in items(agent, program, menu_id)]
            _items[key] = agent.resource_menu(windows_path(program), menu_id,
                                              texts.index(submenu))[1]
    return _items[key]


def visible_menus(agent):
    return [w for w in agent.windows() if w.class_name == "#32768" and w.visible]


def visible_menu(agent):
    return next(iter(visible_menus(agent)), None)


# GetGUIThreadInfo's flag for a thread inside a menu's modal loop.
GUI_INMENUMODE = 0x4


def _open_menu(agent):
    """The visible menu once its thread's menu loop runs: the window shows a moment before the
    loop takes the mouse, and a click in that moment reaches the window under the pointer."""
    menu = visible_menu(agent)
    if menu is None:
        return None
    flags, _owner, _capture = agent.menu_mode(menu.hwnd)
    return menu if flags & GUI_INMENUMODE else None


def wait_menu(agent, timeout=10):
    return agent.wait_for(lambda: _open_menu(agent), timeout=timeout, what="a pop-up menu")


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


def choose_in_submenu(agent, xinput, items, submenu, sub_items, text):
    """Opens the submenu of the open menu by resting the pointer on it, as a person does, then
    clicks its item. (A click on the submenu's item in the menu can close the submenu again when
    the pointer's arrival had opened it already.)"""
    menu = wait_menu(agent)
    xinput.move(*item_center(menu, items, submenu))
    opened = agent.wait_for(lambda: [w for w in visible_menus(agent) if w.hwnd != menu.hwnd],
                            what="the submenu")
    xinput.click(*item_center(opened[0], sub_items, text))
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
