"""Snapwick on a desk of three monitors (Xorg's dummy driver, Wine without a virtual desktop):
the system reports each monitor where the desk has it, one left of the primary monitor at
negative coordinates; the notification icon sits in Wine's own tray window and takes a click;
and a capture holds the pixels of the monitor the pointer is on, at their place, and the editor
opens over that monitor's work area."""

from contextlib import ExitStack

import pytest

from harness.monitors import windows_rect
from harness.pictures import clipboard_picture, rgb
from harness.snapwick import running_on
from harness.tray import SCREENSHOT_KEY, choose_from_tray_menu, click_icon, with_marker
from harness.xinput import XInput

WM_CLOSE = 0x0010
# What no monitor covers in a picture of the whole desktop.
UNCOVERED = 0x808080

# A marker on each monitor, in Windows coordinates: only the primary one's is in today's capture.
MARKERS = {"DUMMY1": ((-1000, 200, -900, 300), 0xCC3366),
           "DUMMY0": ((600, 300, 700, 380), 0x33CC99),
           "DUMMY2": ((2300, 400, 2400, 480), 0x3366CC)}


def parse_rect(word):
    return tuple(int(v) for v in word.split(","))


@pytest.fixture
def app(multi_monitor_desktop):
    yield from running_on(multi_monitor_desktop)


def reported_monitors(agent):
    """The virtual screen, and each monitor's bounds → (work area, DPI, primary), as the system
    reports them."""
    words = agent.call("monitors")
    monitors = {}
    for word in words[1:]:
        bounds, work, dpi, primary = word.split("|")
        monitors[parse_rect(bounds)] = (parse_rect(work), int(dpi), primary == "1")
    return parse_rect(words[0]), monitors


def test_the_system_reports_each_monitor_at_its_place(multi_monitor_desktop):
    desktop = multi_monitor_desktop
    virtual_screen, monitors = reported_monitors(desktop.agent)
    expected = {windows_rect(o): o.primary for o in desktop.outputs}
    assert {bounds: primary for bounds, (_, _, primary) in monitors.items()} == expected
    assert virtual_screen == (-1280, 0, 3520, 1080)
    for bounds, (work, dpi, _) in monitors.items():
        assert dpi == desktop.log_pixels
        assert bounds[0] <= work[0] and bounds[1] <= work[1]
        assert work[2] <= bounds[2] and work[3] <= bounds[3]


def test_the_icon_captures_the_primary_monitor(multi_monitor_desktop, app, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    xinput = XInput(desktop.display, origin=desktop.x_origin)
    with ExitStack() as markers:
        for rect, colour in MARKERS.values():
            markers.enter_context(with_marker(agent, rect, colour))
        click_icon(desktop, xinput)
        app.wait_visible()
    picture = clipboard_picture(agent, xinput, tmp_path / "capture.bmp")
    assert picture.size == (1920, 1080)
    (left, top, right, bottom), colour = MARKERS["DUMMY0"]
    for point in ((left, top), (right - 1, bottom - 1), ((left + right) // 2, (top + bottom) // 2)):
        assert picture.getpixel(point) == rgb(colour), point
    assert picture.getpixel((left - 1, top)) != rgb(colour)
    # The other monitors' markers are not in it, nowhere.
    colours = set(picture.getdata())
    for name in ("DUMMY1", "DUMMY2"):
        assert rgb(MARKERS[name][1]) not in colours, name
    desktop.screenshot("monitors-primary-capture")


def test_the_key_captures_the_monitor_under_the_pointer(multi_monitor_desktop, app, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    xinput = XInput(desktop.display, origin=desktop.x_origin)
    _, monitors = reported_monitors(agent)
    outputs = {o.name: windows_rect(o) for o in desktop.outputs}
    with ExitStack() as stack:
        windows = {name: stack.enter_context(with_marker(agent, rect, colour))
                   for name, (rect, colour) in MARKERS.items()}
        # Left of the primary (negative coordinates), the primary, right of it.
        for name in ("DUMMY1", "DUMMY2", "DUMMY0"):
            bounds = outputs[name]
            # The key reaches the program through the window under the pointer: the marker.
            desktop.wait_keyboard_focus(windows[name])
            xinput.key(SCREENSHOT_KEY)
            editor = app.wait_visible()
            work_area = monitors[bounds][0]
            agent.wait_for(lambda: agent.describe(editor.hwnd).rect == work_area,
                           what=f"the editor over the work area of {name}")
            picture = clipboard_picture(agent, xinput, tmp_path / f"{name}.bmp")
            assert picture.size == (bounds[2] - bounds[0], bounds[3] - bounds[1]), name
            (left, top, right, bottom), colour = MARKERS[name]
            left, right = left - bounds[0], right - bounds[0]
            top, bottom = top - bounds[1], bottom - bounds[1]
            for point in ((left, top), (right - 1, bottom - 1)):
                assert picture.getpixel(point) == rgb(colour), (name, point)
            assert picture.getpixel((left - 1, top)) != rgb(colour), name
            colours = set(picture.getdata())
            for other in MARKERS.keys() - {name}:
                assert rgb(MARKERS[other][1]) not in colours, (name, other)
            agent.post(editor.hwnd, WM_CLOSE)
            app.wait_hidden()


def test_all_screens_in_one_picture(multi_monitor_desktop, app, tmp_path):
    desktop = multi_monitor_desktop
    agent = desktop.agent
    xinput = XInput(desktop.display, origin=desktop.x_origin)
    virtual_screen, monitors = reported_monitors(agent)
    with ExitStack() as markers:
        for rect, colour in MARKERS.values():
            markers.enter_context(with_marker(agent, rect, colour))
        choose_from_tray_menu(desktop, xinput, "Capture all screens")
        editor = app.wait_visible()
    # Asked for from the icon, on the primary monitor: the editor opens there.
    primary_work_area = next(work for work, _, primary in monitors.values() if primary)
    assert agent.describe(editor.hwnd).rect == primary_work_area
    picture = clipboard_picture(agent, xinput, tmp_path / "all.bmp")
    origin_x, origin_y = virtual_screen[0], virtual_screen[1]
    assert picture.size == (virtual_screen[2] - origin_x, virtual_screen[3] - origin_y)
    for name, ((left, top, right, bottom), colour) in MARKERS.items():
        left, right = left - origin_x, right - origin_x
        top, bottom = top - origin_y, bottom - origin_y
        for point in ((left, top), (right - 1, bottom - 1)):
            assert picture.getpixel(point) == rgb(colour), (name, point)
        assert picture.getpixel((left - 1, top)) != rgb(colour), name
    # Below the left monitor (1024 high) and the right one (900 high): no monitor's pixels.
    for point in ((0, picture.height - 1), (picture.width - 1, picture.height - 1),
                  (picture.width - 1, 900 - origin_y)):
        assert picture.getpixel(point) == rgb(UNCOVERED), point
