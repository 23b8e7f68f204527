"""The delayed capture on a desk of three monitors: chosen in the icon's menu ("Take a screenshot
in 5 seconds", or 3 or 10 in its submenu), it captures what the screen shows when the count runs
out, on the monitor that holds the pointer then; meanwhile the icon counts the seconds down in
its picture and its tip, a click on it calls the count off, the screenshot key takes the picture
at once and ends the count, and a delay chosen again starts the count again."""

import re
import time

import pytest

from harness import menus
from harness.monitors import windows_rect
from harness.pictures import clipboard_picture, rgb
from harness.snapwick import running_on
from harness.tray import ICON_TIP, SCREENSHOT_KEY, click_icon, icon_tip, point_at, with_marker
from harness.xinput import XInput

WM_CLOSE = 0x0010
IN_5_SECONDS = "Take a screenshot in 5 seconds"
IN = "Take a screenshot in"
COUNT_TIP = re.compile(r"Screenshot in (\d+) seconds?")
# The countdown picture's round badge, behind the white numeral.
BADGE = 0x0063B1
# The notification area's slot of one icon.
SLOT = 20

# On the monitor right of the primary one (1600 x 900 at 1920, 0) and on the primary one.
RIGHT_MARKER = ((2300, 400, 2400, 480), 0x3366CC)
PRIMARY_MARKER = ((600, 300, 700, 380), 0x33CC99)


@pytest.fixture
def app(multi_monitor_desktop):
    yield from running_on(multi_monitor_desktop)


@pytest.fixture
def xinput(multi_monitor_desktop):
    return XInput(multi_monitor_desktop.display, origin=multi_monitor_desktop.x_origin)


def is_icon_tip(text):
    """Whether a tip is one the icon shows: its own, or one of a count."""
    return text == ICON_TIP or COUNT_TIP.fullmatch(text) is not None


def seconds_left(desktop):
    """The count the icon's tip says, None when it says something else."""
    match = COUNT_TIP.fullmatch(icon_tip(desktop) or "")
    return int(match.group(1)) if match else None


def choose_delay(desktop, xinput, seconds):
    """Picks the delay in the icon's menu as the user does; returns the time by which the count
    had begun (the menu closes after the choice)."""
    program = desktop.build / "win64" / "src" / "Snapwick.exe"
    click_icon(desktop, xinput, button=3, is_tip=is_icon_tip)
    items = menus.items(desktop.agent, program, menus.TRAY_MENU)
    if seconds == 5:
        menus.choose(desktop.agent, xinput, items, IN_5_SECONDS)
    else:
        sub_items = menus.items(desktop.agent, program, menus.TRAY_MENU, submenu=IN)
        menus.choose_in_submenu(desktop.agent, xinput, items, IN, sub_items, f"{seconds} seconds")
    return time.monotonic()


def gdi_objects(agent, pid):
    """The GDI objects a process holds (an icon's picture holds two bitmaps)."""
    return int(agent.call("gdi_handles", pid)[0])


def icon_slot(desktop):
    """The screen rectangle of the icon's slot in the notification area."""
    x, y = desktop.tray_icon_position()
    return x - SLOT // 2, y - SLOT // 2, x + SLOT // 2, y + SLOT // 2


def icon_pixels(desktop):
    """{point: colour} of the icon's slot."""
    left, top, right, bottom = icon_slot(desktop)
    points = [(x, y) for y in range(top, bottom) for x in range(left, right)]
    return dict(zip(points, desktop.agent.pixels(points)))


def shows_own_picture(desktop, own):
    """Whether the slot shows the program's own picture, as `own` (the slot's pixels before the
    count) has it. Only the pixels the picture covers count: Wine's tray window draws a new
    picture over what the slot showed without clearing it first, so what the countdown's badge
    left beside the program's icon stays."""
    background = own[min(own)]
    now = icon_pixels(desktop)
    return all(now[p] == colour for p, colour in own.items() if colour != background)


def test_the_capture_holds_what_the_screen_shows_at_the_end_on_the_pointers_monitor(
        multi_monitor_desktop, app, xinput, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    right = next(windows_rect(o) for o in desktop.outputs if o.name == "DUMMY2")
    # Chosen on the primary monitor, where the notification area is; the 10 seconds leave time
    # for a window to show on this desk (2 to 6 s).
    choose_delay(desktop, xinput, 10)
    (left, top, right_edge, bottom), colour = RIGHT_MARKER
    with with_marker(agent, RIGHT_MARKER[0], colour):
        point_at(desktop, xinput, (2800, 700))
        # The marker is up and the pointer on the right monitor while the count still runs.
        assert seconds_left(desktop) is not None, "the count ended before the marker showed"
        editor = app.wait_visible(timeout=20)
        picture = clipboard_picture(agent, xinput, tmp_path / "delayed.bmp")
    assert picture.size == (right[2] - right[0], right[3] - right[1])
    left, right_edge = left - right[0], right_edge - right[0]
    for point in ((left, top), (right_edge - 1, bottom - 1)):
        assert picture.getpixel(point) == rgb(colour), point
    assert picture.getpixel((left - 1, top)) != rgb(colour)
    # The editor opens on that monitor too.
    e_left, e_top, e_right, e_bottom = agent.describe(editor.hwnd).rect
    assert right[0] <= e_left < e_right <= right[2] and right[1] <= e_top < e_bottom <= right[3]
    assert icon_tip(desktop) == ICON_TIP


def test_the_icon_counts_the_seconds_down_in_its_tip_and_picture(multi_monitor_desktop, app,
                                                                  xinput, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    own_picture = icon_pixels(desktop)
    assert icon_tip(desktop) == ICON_TIP
    choose_delay(desktop, xinput, 5)
    # The tips in the order they came, and the icon's pictures, until the count is over.
    tips, pictures = [], set()

    def count_over():
        tip = icon_tip(desktop)
        if tip == ICON_TIP:
            return True
        if not tips or tips[-1] != tip:
            tips.append(tip)
        pictures.add(tuple(sorted(icon_pixels(desktop).items())))
        return False

    agent.wait_for(count_over, timeout=15, what="the count to end")
    editor = app.wait_visible()
    # Down from the first second, one a second (a loaded machine may let a poll miss one).
    expected = [f"Screenshot in {n} seconds" for n in (5, 4, 3, 2)] + ["Screenshot in 1 second"]
    assert len(tips) >= 3 and all(tip in expected for tip in tips), tips
    assert [expected.index(tip) for tip in tips] == sorted(expected.index(tip) for tip in tips)
    # The picture changed with the count: a picture of the badge for each second seen.
    badges = {p for p in pictures if BADGE in dict(p).values()}
    assert len(badges) >= 3
    # Over: the capture of the primary monitor, where the pointer stayed, and the program's own
    # picture again (seen once the editor no longer covers the notification area).
    picture = clipboard_picture(agent, xinput, tmp_path / "counted.bmp")
    assert picture.size == (1920, 1080)
    agent.post(editor.hwnd, WM_CLOSE)
    app.wait_hidden()
    agent.wait_for(lambda: shows_own_picture(desktop, own_picture), what="the icon's own picture")


def test_a_click_on_the_icon_calls_the_count_off(multi_monitor_desktop, app, xinput, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    own_picture = icon_pixels(desktop)
    began = choose_delay(desktop, xinput, 5)
    agent.wait_for(lambda: seconds_left(desktop) is not None, what="the count")
    counting = gdi_objects(agent, app.pid)
    agent.wait_for(lambda: (seconds_left(desktop) or 5) <= 3, what="two seconds of the count")
    click_icon(desktop, xinput, is_tip=is_icon_tip)
    agent.wait_for(lambda: icon_tip(desktop) == ICON_TIP, what="the icon's own tip")
    agent.wait_for(lambda: shows_own_picture(desktop, own_picture), what="the icon's own picture")
    # The count's pictures went with it: each one when the next replaced it, the last now.
    assert gdi_objects(agent, app.pid) < counting
    # Past the count's end (showing a window takes seconds on this desk), the key takes a picture
    # of what is shown then. Had the count taken one, the editor would be open already with a
    # picture without the marker, and the key would only bring it forward.
    (left, top, right, bottom), colour = PRIMARY_MARKER
    with with_marker(agent, PRIMARY_MARKER[0], colour) as marker:
        time.sleep(max(0.0, began + 5.5 - time.monotonic()))
        desktop.wait_keyboard_focus(marker)
        assert not app.editor.visible
        xinput.key(SCREENSHOT_KEY)
        editor = app.wait_visible()
        picture = clipboard_picture(agent, xinput, tmp_path / "after.bmp")
    assert picture.getpixel((left, top)) == rgb(colour)
    assert picture.getpixel((right - 1, bottom - 1)) == rgb(colour)
    assert icon_tip(desktop) == ICON_TIP
    agent.post(editor.hwnd, WM_CLOSE)
    app.wait_hidden()


def test_the_key_during_a_count_captures_at_once_and_ends_the_count(multi_monitor_desktop, app,
                                                                    xinput, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    (left, top, right, bottom), colour = PRIMARY_MARKER
    with with_marker(agent, PRIMARY_MARKER[0], colour) as marker:
        began = choose_delay(desktop, xinput, 5)
        # The key reaches the program through the window under the pointer: the marker.
        desktop.wait_keyboard_focus(marker)
        assert seconds_left(desktop) is not None, "the count ended before the key"
        xinput.key(SCREENSHOT_KEY)
        editor = app.wait_visible()
        picture = clipboard_picture(agent, xinput, tmp_path / "key.bmp")
    assert picture.getpixel((left, top)) == rgb(colour)
    assert icon_tip(desktop) == ICON_TIP
    agent.post(editor.hwnd, WM_CLOSE)
    app.wait_hidden()
    # Past the end the count had, a right click on the icon opens its menu over a desk without
    # the editor: the count took no second picture.
    time.sleep(max(0.0, began + 5.5 - time.monotonic()))
    click_icon(desktop, xinput, button=3)
    menus.wait_menu(agent)
    assert not app.editor.visible
    menus.dismiss(agent, xinput, outside=(1000, 800))


def test_a_delay_chosen_during_a_count_starts_it_again(multi_monitor_desktop, app, xinput):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    choose_delay(desktop, xinput, 5)
    agent.wait_for(lambda: (seconds_left(desktop) or 5) < 5, what="the first second to pass")
    choose_delay(desktop, xinput, 10)
    # Started again: more seconds left than the first count ever had again.
    agent.wait_for(lambda: (seconds_left(desktop) or 0) > 5, what="the count to start again")
    # The seconds left as the tip says them, and whether the editor showed meanwhile (the end
    # the first count had would have taken a picture).
    lefts, shown_during_count = [], False

    def count_over():
        nonlocal shown_during_count
        # Read before the tip: the icon has its own tip back before the capture shows.
        shown = app.editor.visible
        left = seconds_left(desktop)
        if left is None:
            return True
        if not lefts or lefts[-1] != left:
            lefts.append(left)
        shown_during_count = shown_during_count or shown
        return False

    agent.wait_for(count_over, timeout=15, what="the count to end")
    editor = app.wait_visible()
    assert lefts == sorted(lefts, reverse=True) and lefts[-1] <= 2, lefts
    assert not shown_during_count
    agent.post(editor.hwnd, WM_CLOSE)
    app.wait_hidden()
