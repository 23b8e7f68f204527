"""A part of the screen chosen at capture time, on a desk of three monitors: "Capture a part..."
in the icon's menu and Ctrl+Shift+Print Screen freeze every monitor at once and show the frozen
desktop, dimmed, over all of them; a region dragged across two monitors, a window clicked, or
the monitor under the pointer (Enter, or a click on no window), or a part grown with Shift and
the arrow keys opens in the editor as exactly those pixels, on the monitor where the part was
asked for; Esc leaves nothing behind."""

from contextlib import ExitStack
from pathlib import Path

import pytest
from PIL import Image

from harness import linux_process
from harness.monitors import windows_rect
from harness.pictures import clipboard_picture, rgb
from harness.snapwick import running_on
from harness.tray import (CAPTURE_A_PART, PART_KEY, SCREENSHOT_KEY, choose_from_tray_menu,
                          point_at, with_marker)
from harness.xinput import XInput

WM_CLOSE = 0x0010
CHOOSER_CLASS = "SnapwickPartChooser"
# Showing a top-level window costs seconds on this desk; the chooser's is the size of the
# whole desktop.
SHOW_SECONDS = 30

# Markers in Windows coordinates, away from the tray window at the primary's top-left corner.
LEFT = ((-300, 300, -200, 380), 0xCC3366)  # on the monitor left of the primary one
PRIMARY = ((150, 420, 260, 500), 0x33CC99)
RIGHT = ((2200, 250, 2500, 430), 0x3366CC)  # on the monitor right of it


def dimmed(colour):
    """A colour as the chooser shows it outside the selection: each channel at half."""
    return (colour >> 1) & 0x7F7F7F


def inside(rect, point):
    left, top, right, bottom = rect
    return left <= point[0] < right and top <= point[1] < bottom


class Desk:
    """The desk, its one Snapwick and the input of a test."""

    def __init__(self, desktop, app, tmp_path):
        self.desktop = desktop
        self.agent = desktop.agent
        self.app = app
        self.xinput = XInput(desktop.display, origin=desktop.x_origin)
        self.tmp_path = tmp_path
        # A click of an earlier test may have left X's focus on a window.
        self.xinput.focus_follows_pointer()
        self.monitors = {o.name: windows_rect(o) for o in desktop.outputs}
        words = self.agent.call("monitors")
        self.virtual_screen = tuple(int(v) for v in words[0].split(","))
        self.work_areas = {}
        for word in words[1:]:
            bounds, work, _, _ = word.split("|")
            self.work_areas[tuple(int(v) for v in bounds.split(","))] = tuple(
                int(v) for v in work.split(","))

    def chooser(self):
        return next((w for w in self.agent.windows()
                     if w.pid == self.app.pid and w.class_name == CHOOSER_CLASS), None)

    def wait_chooser(self):
        """The chooser shown over the whole desktop and taking the input (X gives the mouse and
        the keys to the window under the pointer)."""
        window = self.agent.wait_for(lambda: (w := self.chooser()) and w.visible and w,
                                     timeout=SHOW_SECONDS, what="the part chooser")
        self.desktop.wait_keyboard_focus(window.hwnd, timeout=SHOW_SECONDS)
        return window

    def wait_editor(self, asked_on):
        """The editor shown with the part, over the work area of the monitor `asked_on`; the
        picture it holds, taken through the clipboard."""
        self.agent.wait_for(lambda: self.app.editor.visible and int(
            self.agent.call("foreground")[0]) == self.app.editor.hwnd, timeout=SHOW_SECONDS,
                            what="the editor to be shown and active")
        # A click in the chooser gave it X's focus (see XInput.focus_follows_pointer).
        self.xinput.focus_follows_pointer()
        editor = self.app.wait_visible(timeout=SHOW_SECONDS)
        work_area = self.work_areas[self.monitors[asked_on]]
        self.agent.wait_for(lambda: self.agent.describe(editor.hwnd).rect == work_area,
                            what=f"the editor over the work area of {asked_on}")
        assert self.chooser() is None, "the chooser is still there with the editor"
        return clipboard_picture(self.agent, self.xinput, Path(self.tmp_path) / "part.bmp")

    def screen_pixels(self, points, name):
        """The colours of the whole X screen at points of the Windows desktop, from a screenshot
        kept as `name`."""
        with Image.open(self.desktop.screenshot(name)) as shot:
            shot = shot.convert("RGB")
            origin = self.desktop.x_origin
            return [shot.getpixel((x + origin[0], y + origin[1])) for x, y in points]

    def press_key(self, key, over):
        """A system-wide key, pressed with the pointer over the window `over`: without a window
        manager the keys go to the window under the pointer, and a key reaches the system's
        table of system-wide keys only through one of Wine's windows."""
        self.desktop.wait_keyboard_focus(over)
        self.xinput.key(key)


def ask_by_menu(desk, markers):
    choose_from_tray_menu(desk.desktop, desk.xinput, CAPTURE_A_PART)
    return "DUMMY0"  # the icon, and so its menu, is on the primary monitor


def ask_by_key(desk, markers, over=PRIMARY):
    """With the pointer on the marker `over`: the part is asked for on its monitor."""
    desk.press_key(PART_KEY, markers[over])
    return next(name for name, bounds in desk.monitors.items() if inside(bounds, over[0][:2]))


# The ways a person asks for a part; each answers the monitor it was asked on.
WAYS = {"menu": ask_by_menu, "key": ask_by_key}


@pytest.fixture(scope="module")
def app(multi_monitor_desktop):
    """One Snapwick for the module: showing its windows is what takes the time here."""
    yield from running_on(multi_monitor_desktop)


@pytest.fixture
def desk(multi_monitor_desktop, app, tmp_path):
    desk = Desk(multi_monitor_desktop, app, tmp_path)
    yield desk
    # The next test starts with the editor hidden and no chooser.
    chooser = desk.chooser()
    if chooser is not None:
        desk.agent.post(chooser.hwnd, WM_CLOSE)
    if app.running() and app.editor.visible:
        desk.agent.post(app.editor.hwnd, WM_CLOSE)
        app.wait_hidden()


def markers_on(desk, stack, *markers):
    """Shows the markers for the test; {marker: its window}."""
    return {m: stack.enter_context(with_marker(desk.agent, *m)) for m in markers}


def assert_marker_at(picture, marker, origin, name):
    """The marker's pixels at its place in a picture whose top-left pixel is the desktop's
    `origin`; the pixels just outside it are not the marker's."""
    (left, top, right, bottom), colour = marker
    left, right = left - origin[0], right - origin[0]
    top, bottom = top - origin[1], bottom - origin[1]
    for point in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
        assert picture.getpixel(point) == rgb(colour), (name, point)
    for point in ((left - 1, top), (left, top - 1), (right, bottom - 1), (right - 1, bottom)):
        assert picture.getpixel(point) != rgb(colour), (name, point)


def temp_files(desktop):
    """The files in the temporary folder of the programs in the prefix."""
    windows = desktop.agent.temp_dir()
    drive, rest = windows.split(":", 1)
    assert drive.upper() == "C", windows
    folder = desktop.prefix / "drive_c" / rest.strip("\\").replace("\\", "/")
    return {p.relative_to(folder) for p in folder.rglob("*")} if folder.exists() else set()


def test_a_region_dragged_across_two_monitors_is_exactly_those_pixels(desk):
    with ExitStack() as stack:
        markers = markers_on(desk, stack, LEFT, PRIMARY)
        # Asked for on the left monitor: the editor opens there, not on the primary one.
        asked_on = ask_by_key(desk, markers, over=LEFT)
        assert asked_on == "DUMMY1"
        desk.wait_chooser()
        # From the monitor left of the primary one into the primary one; both end pixels are
        # in the part.
        start, end = (-420, 250), (330, 560)
        desk.xinput.drag(start, end, steps=12)
        picture = desk.wait_editor(asked_on)
    desk.desktop.screenshot("capture-part-region")
    assert picture.size == (end[0] - start[0] + 1, end[1] - start[1] + 1)
    assert_marker_at(picture, LEFT, start, "left monitor")
    assert_marker_at(picture, PRIMARY, start, "primary monitor")


def test_a_click_on_a_window_gives_exactly_its_bounds(desk):
    with ExitStack() as stack:
        markers = markers_on(desk, stack, RIGHT)
        asked_on = ask_by_menu(desk, markers)
        desk.wait_chooser()
        rect, colour = RIGHT
        point_at(desk.desktop, desk.xinput, (rect[0] + 40, rect[1] + 30))
        desk.xinput.click(rect[0] + 40, rect[1] + 30)
        picture = desk.wait_editor(asked_on)
    assert picture.size == (rect[2] - rect[0], rect[3] - rect[1])
    assert set(picture.getdata()) == {rgb(colour)}


@pytest.mark.parametrize("gesture, monitor, point", [
    ("Enter", "DUMMY2", (3300, 800)),
    ("a click on no window", "DUMMY1", (-1200, 900)),
])
def test_the_monitor_under_the_pointer(desk, gesture, monitor, point):
    with ExitStack() as stack:
        markers = markers_on(desk, stack, LEFT, PRIMARY, RIGHT)
        asked_on = ask_by_key(desk, markers)
        desk.wait_chooser()
        point_at(desk.desktop, desk.xinput, point)
        if gesture == "Enter":
            desk.xinput.key("Return")
        else:
            desk.xinput.click(*point)
        picture = desk.wait_editor(asked_on)
    bounds = desk.monitors[monitor]
    assert picture.size == (bounds[2] - bounds[0], bounds[3] - bounds[1])
    for marker in (LEFT, PRIMARY, RIGHT):
        if inside(bounds, marker[0][:2]):
            assert_marker_at(picture, marker, bounds[:2], monitor)
        else:
            assert rgb(marker[1]) not in set(picture.getdata()), (monitor, marker)


def test_arrow_keys_move_the_pointer_by_a_pixel_and_shift_grows_the_part(desk):
    rect, colour = RIGHT
    with ExitStack() as stack:
        markers = markers_on(desk, stack, PRIMARY, RIGHT)
        asked_on = ask_by_key(desk, markers)
        desk.wait_chooser()
        # Two pixels left of and above the marker's corner; the arrows put the pointer one
        # pixel outside it, and Shift grows a part of 4 x 3 pixels from there.
        point_at(desk.desktop, desk.xinput, (rect[0] - 2, rect[1] - 2))
        desk.xinput.key("Right", "Down", "shift+Right", "shift+Right", "shift+Right",
                        "shift+Down", "shift+Down", "Return")
        picture = desk.wait_editor(asked_on)
    assert picture.size == (4, 3)
    for y in range(3):
        for x in range(4):
            marker = x >= 1 and y >= 1
            assert (picture.getpixel((x, y)) == rgb(colour)) == marker, (x, y)


@pytest.mark.parametrize("way", WAYS)
def test_each_way_freezes_every_monitor_and_esc_leaves_nothing(desk, way):
    agent = desk.agent
    files = temp_files(desk.desktop)
    with ExitStack() as stack:
        markers = markers_on(desk, stack, LEFT, PRIMARY, RIGHT)
        WAYS[way](desk, markers)
        chooser = desk.wait_chooser()
        # One window over every monitor; the markers go while it is up, and it still shows
        # them: the desktop as it was when the part was asked for, dimmed but for the window
        # under the pointer, which a click would choose.
        assert chooser.rect == desk.virtual_screen
        # It holds the frozen picture while it is up: what must go with it.
        process = linux_process.find("Snapwick.exe", f"DISPLAY={desk.desktop.display}")
        choosing = linux_process.memory_bytes(process)
        stack.close()
        pointer = desk.xinput.position()
        samples = {(m[0][0] + 5, m[0][1] + 5):
                   rgb(m[1] if inside(m[0], pointer) else dimmed(m[1]))
                   for m in (LEFT, PRIMARY, RIGHT)}
        agent.wait_for(lambda: desk.screen_pixels(samples, f"capture-part-chooser-{way}")
                       == list(samples.values()), what="the frozen markers, dimmed")
        # The other key while choosing takes nothing: it would only take the chooser.
        desk.xinput.key(SCREENSHOT_KEY)
        desk.xinput.key("Escape")
        agent.wait_for(lambda: desk.chooser() is None, timeout=SHOW_SECONDS,
                       what="the chooser to go")
        # The picture went with it, the size of the whole desktop. (What Wine keeps of the
        # window, about as much again, it keeps once and uses again for the next chooser.)
        left, top, right, bottom = desk.virtual_screen
        picture_bytes = (right - left) * (bottom - top) * 4
        agent.wait_for(lambda: linux_process.memory_bytes(process)
                       <= choosing - picture_bytes + picture_bytes // 4,
                       what="the chooser's picture to go")

    # A later capture with the other key, whose editor is waited for: had Esc, or the key while
    # choosing, left anything to open, it would have opened by then, and the editor's picture
    # would not be this one.
    with ExitStack() as stack:
        markers = markers_on(desk, stack, PRIMARY)
        desk.press_key(SCREENSHOT_KEY, markers[PRIMARY])
        picture = desk.wait_editor("DUMMY0")
    assert picture.size == (1920, 1080)
    assert_marker_at(picture, PRIMARY, (0, 0), "primary monitor")
    assert temp_files(desk.desktop) == files
