"""The ways a person takes a screenshot with a running Snapwick: the notification icon, its
menu's "Take a screenshot" and the system-wide key; and a look at the picture the editor shows.
"""

from contextlib import contextmanager

from . import menus
from .editor import close_marker, show_marker

# The system-wide screenshot key, as xdotool names it (Ctrl+Print Screen), and as the system
# registers it: the one place the tests know it.
SCREENSHOT_KEY = "ctrl+Print"
MOD_CONTROL, MOD_SHIFT = 0x2, 0x4
VK_SNAPSHOT = 0x2C
SCREENSHOT_HOT_KEY = (MOD_CONTROL, VK_SNAPSHOT)
# The key that captures a part of the screen (Ctrl+Shift+Print Screen), the same two ways.
PART_KEY = "ctrl+shift+Print"
PART_HOT_KEY = (MOD_CONTROL | MOD_SHIFT, VK_SNAPSHOT)

TRAY_ICON_ID = 224
# The tray menu's entry as the user reads it.
TAKE_A_SCREENSHOT = "Take a screenshot\tCtrl+PrtScn"
CAPTURE_A_PART = "Capture a part...\tCtrl+Shift+PrtScn"

WS_MINIMIZE = 0x20000000
WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020


def pointer_position(agent):
    """Where Wine has the pointer (it follows the X server's a moment later)."""
    return tuple(int(v) for v in agent.call("cursor_pos"))


def point_at(desktop, xinput, point):
    """Moves the pointer and waits until Wine has it there. xdotool's --sync waits for the X
    server only; Wine takes the motion in a moment later, and a press that comes before can go to
    the window that was under the pointer before (measured: a right click on the icon right after
    choosing an item of the icon's menu was lost that way)."""
    xinput.move(*point)
    desktop.agent.wait_for(lambda: pointer_position(desktop.agent) == tuple(point),
                           what="Wine to see the pointer move")


# The icon's tip, which the shell shows while the pointer rests on the icon.
ICON_TIP = "Korvelnet Pixquill"


def icon_tip_shown(agent, is_tip=lambda title: title == ICON_TIP):
    return any(w.visible and w.class_name == "tooltips_class32" and is_tip(w.title)
               for w in agent.windows())


def icon_tip(desktop):
    """The tip the shell holds for the program's icon (shown or not): its tool tip tool at the
    icon's place; None when it has none there."""
    x, y = desktop.tray_icon_position()
    return next((text for (left, top, right, bottom), text in desktop.agent.tool_tips()
                 if left <= x < right and top <= y < bottom), None)


def click_icon(desktop, xinput, button=1, **tip):
    """A click on the program's notification icon. When the pointer comes from elsewhere, the
    click waits until the shell shows the icon's tip: the shell has then taken the pointer's
    arrival over the icon. (Measured: a click sent as soon as Wine reports the pointer there,
    right after the active window was minimised, reached no one; with the tip shown first it
    always arrived.) `is_tip` tells the tip when the icon has another than its own."""
    xinput.click(*point_at_icon(desktop, xinput, **tip), button=button)


def point_at_icon(desktop, xinput, **tip):
    """Puts the pointer on the icon, ready for a click there (see click_icon); returns where."""
    agent = desktop.agent
    position = desktop.tray_icon_position()
    if pointer_position(agent) != tuple(position):
        point_at(desktop, xinput, position)
        agent.wait_for(lambda: icon_tip_shown(agent, **tip), what="the icon's tip")
    return position


def choose_from_tray_menu(desktop, xinput, text, program=None):
    """A right click on the icon, then a click on the item (`program`: the running program's
    file, Snapwick.exe of the build unless told)."""
    click_icon(desktop, xinput, button=3)
    program = program or desktop.build / "win64" / "src" / "Snapwick.exe"
    menus.choose(desktop.agent, xinput, menus.items(desktop.agent, program, menus.TRAY_MENU),
                 text)


def take_screenshot(desktop, xinput, way):
    """Asks for a screenshot the way a person does: "click" on the icon, "menu" item of the
    icon, or the system-wide "key"."""
    if way == "click":
        click_icon(desktop, xinput)
    elif way == "menu":
        choose_from_tray_menu(desktop, xinput, TAKE_A_SCREENSHOT)
    elif way == "key":
        xinput.key(SCREENSHOT_KEY)
    else:
        raise ValueError(way)


def minimized(window) -> bool:
    return bool(window.style & WS_MINIMIZE)


def picture_at(editor, point):
    """The colour the editor's picture area shows at a picture point, at actual size and not
    scrolled (where picture and surface pixels coincide)."""
    return editor.pixels([point])[0]


@contextmanager
def with_marker(agent, rect, rgb):
    """A coloured top-most window on the screen while the block runs."""
    hwnd = show_marker(agent, rect, rgb)
    try:
        yield hwnd
    finally:
        close_marker(agent, hwnd)


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2
