"""Snapwick on a desk of three monitors (Xorg's dummy driver, Wine without a virtual desktop):
the system reports each monitor where the desk has it, one left of the primary monitor at
negative coordinates; the notification icon sits in Wine's own tray window and takes a click;
and a capture holds the primary monitor's pixels at their place."""

from contextlib import ExitStack

import pytest

from harness.monitors import windows_rect
from harness.pictures import clipboard_picture, rgb
from harness.snapwick import Snapwick, end_after_test
from harness.tray import click_icon, with_marker
from harness.xinput import XInput

# A marker on each monitor, in Windows coordinates: only the primary one's is in today's capture.
MARKERS = {"DUMMY1": ((-1000, 200, -900, 300), 0xCC3366),
           "DUMMY0": ((600, 300, 700, 380), 0x33CC99),
           "DUMMY2": ((2300, 400, 2400, 480), 0x3366CC)}


def parse_rect(word):
    return tuple(int(v) for v in word.split(","))


@pytest.fixture
def app(multi_monitor_desktop):
    instance = Snapwick(multi_monitor_desktop).start()
    multi_monitor_desktop.wait_tray_icon()
    yield instance
    problems = end_after_test(instance)
    assert not problems, "; ".join(problems)


def test_the_system_reports_each_monitor_at_its_place(multi_monitor_desktop):
    desktop = multi_monitor_desktop
    words = desktop.agent.call("monitors")
    virtual_screen = parse_rect(words[0])
    monitors = {}
    for word in words[1:]:
        bounds, work, dpi, primary = word.split("|")
        monitors[parse_rect(bounds)] = (parse_rect(work), int(dpi), primary == "1")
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
