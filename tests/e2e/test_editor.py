"""The editor window: capture, tools, colours, selection, undo and redo, the context menu,
scrolling and zoom, driven with real mouse and keyboard input."""

import time

import pytest

from harness import menus
from harness.desktop import windows_path
from harness.editor import (ACTUAL_SIZE, COLORS, FIT_TO_WINDOW, REDO, SCROLL_H, SCROLL_V, SURFACE,
                            UNDO, Editor, close_marker, show_marker)

MARKER = (600, 300, 700, 380)
MARKER_COLOR = 0x33CC99
CONTEXT_MENU = [(32778, "&Delete Item"), (32780, "&Copy to Clipboard"), (0, ""),
                (32782, "Pointer"), (32784, "Pen"), (32785, "Highlight"), (32786, "Text"),
                (32787, "Arrow"), (32788, "Crop"), (0, ""), (32779, "Submit t&o Server")]


def capture(desktop, app, xinput, marker=MARKER, color=MARKER_COLOR):
    """Shows a coloured marker, takes a screenshot with a click on the icon, removes the marker
    again (the editor covers it anyway)."""
    agent = desktop.agent
    hwnd = show_marker(agent, marker, color)
    xinput.click(*desktop.tray_icon_position())
    app.wait_visible()
    close_marker(agent, hwnd)
    time.sleep(0.3)


@pytest.fixture
def editor(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    capture(desktop, app, xinput)
    return Editor(app, xinput)


def background(editor, point):
    return editor.pixels([point])[0]


def test_tray_click_shows_the_capture_at_actual_size(desktop, editor):
    inside = ((MARKER[0] + MARKER[2]) // 2, (MARKER[1] + MARKER[3]) // 2)
    outside = (MARKER[0] - 20, MARKER[1] - 20)
    # At actual size, picture pixel (x, y) is surface pixel (x, y).
    assert editor.pixels([inside])[0] == MARKER_COLOR
    assert editor.pixels([outside])[0] != MARKER_COLOR
    assert editor.control(SCROLL_V).visible and editor.control(SCROLL_H).visible
    desktop.screenshot("editor-capture")


@pytest.mark.parametrize("color", ["blue", "green"])
def test_highlight_draws_a_three_pixel_frame_in_the_chosen_colour(desktop, editor, color):
    interior_before = background(editor, (200, 150))
    editor.choose_color(color)
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    left, top, right, bottom, interior = editor.pixels(
        [(101, 120), (150, 101), (298, 130), (150, 198), (200, 150)])
    assert {left, top, right, bottom} == {COLORS[color]}
    assert interior == interior_before
    # Outside the frame nothing changed.
    assert editor.pixels([(96, 120)])[0] != COLORS[color]
    desktop.screenshot(f"editor-highlight-{color}")


def test_pen_stroke_follows_the_mouse(desktop, editor):
    editor.choose_color("red")
    editor.choose_tool("pen")
    editor.drag((100, 300), (300, 300), steps=10)
    assert editor.pixels([(150, 300), (200, 300), (250, 300)]) == [COLORS["red"]] * 3
    assert editor.pixels([(200, 310)])[0] != COLORS["red"]


def test_arrow_has_its_head_at_the_end_of_the_drag(desktop, editor):
    editor.choose_color("black")
    editor.choose_tool("arrow")
    editor.drag((100, 450), (300, 450))
    shaft, head_near_tip, beside_shaft = editor.pixels([(200, 450), (294, 452), (200, 454)])
    assert shaft == COLORS["black"]
    assert head_near_tip == COLORS["black"]
    assert beside_shaft != COLORS["black"]
    # No head at the start of the line.
    assert editor.pixels([(106, 452)])[0] != COLORS["black"]
    desktop.screenshot("editor-arrow")


def test_crop_shades_everything_outside_it(desktop, editor):
    outside_before, inside_before = editor.pixels([(50, 50), (250, 200)])
    editor.choose_tool("crop")
    editor.drag((100, 100), (400, 300))
    outside, inside = editor.pixels([(50, 50), (250, 200)])
    assert inside == inside_before
    assert outside != outside_before
    # The shade is a dark grey over the picture.
    assert all(((outside >> shift) & 0xFF) < 0x50 for shift in (0, 8, 16))


def test_pointer_selects_moves_and_resizes(desktop, editor):
    blue = COLORS["blue"]
    editor.choose_color("blue")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.choose_tool("pointer")
    # A press on empty space keeps the selection and the drag moves nothing.
    editor.drag((600, 600), (650, 650))
    assert editor.pixels([(101, 120)])[0] == blue
    # A drag on the frame's band moves it.
    editor.drag((105, 150), (205, 250))
    assert editor.pixels([(201, 220), (101, 120)]) == [blue, background(editor, (101, 120))]
    assert editor.pixels([(101, 120)])[0] != blue
    # The bottom-right handle resizes it.
    editor.drag((400, 300), (450, 350))
    assert editor.pixels([(448, 320)])[0] == blue
    assert editor.pixels([(398, 250)])[0] != blue
    desktop.screenshot("editor-pointer")


def test_undo_redo_and_delete(desktop, editor, xinput):
    green = COLORS["green"]
    editor.choose_color("green")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    assert editor.pixels([(101, 120)])[0] == green
    editor.click_control(UNDO)
    assert editor.pixels([(101, 120)])[0] != green
    editor.click_control(REDO)
    assert editor.pixels([(101, 120)])[0] == green
    xinput.key("ctrl+z")
    time.sleep(0.3)
    assert editor.pixels([(101, 120)])[0] != green
    xinput.key("ctrl+y")
    time.sleep(0.3)
    assert editor.pixels([(101, 120)])[0] == green
    # A redone item comes back unselected; select it, then delete it for good.
    editor.choose_tool("pointer")
    editor.click((105, 150))
    xinput.key("ctrl+d")
    time.sleep(0.3)
    assert editor.pixels([(101, 120)])[0] != green
    editor.click_control(REDO)
    assert editor.pixels([(101, 120)])[0] != green


def test_context_menu_crop_selects_the_crop_tool_like_its_button(desktop, agent, editor):
    crop_selected = editor.control_hash(1018)  # the crop tool is the starting tool
    editor.choose_tool("pen")
    assert editor.control_hash(1018) != crop_selected
    title, items = agent.resource_menu(windows_path(editor.app.exe), 165)
    assert (title, items) == ("Ctx_Draw_Menu", CONTEXT_MENU)

    editor.click((500, 500), button=3)
    menus.wait_menu(agent)
    desktop.screenshot("editor-context-menu")
    menus.choose(agent, editor.xinput, CONTEXT_MENU, "Crop")
    time.sleep(0.3)
    assert editor.control_hash(1018) == crop_selected
    outside_before = background(editor, (50, 50))
    editor.drag((100, 100), (400, 300))
    assert background(editor, (50, 50)) != outside_before


def test_hiding_keeps_the_picture_and_a_new_click_takes_a_new_capture(
        desktop, agent, xinput, editor):
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    assert editor.pixels([(101, 120)])[0] == COLORS["red"]
    # A click on the icon while the editor is shown takes no new capture.
    xinput.click(*desktop.tray_icon_position())
    time.sleep(0.5)
    assert editor.app.editor.visible
    assert editor.pixels([(101, 120)])[0] == COLORS["red"]
    # Hidden, the picture stays with its items until the next capture replaces them.
    xinput.key("alt+F4")
    editor.app.wait_hidden()
    capture(desktop, editor.app, xinput, marker=(150, 600, 250, 680), color=0xCC3366)
    assert editor.pixels([(200, 640)])[0] == 0xCC3366
    assert editor.pixels([(101, 120)])[0] != COLORS["red"]


def test_double_click_on_the_icon_captures_on_its_first_press(desktop, agent, xinput, editor):
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    xinput.key("alt+F4")
    editor.app.wait_hidden()
    xinput.click(*desktop.tray_icon_position(), repeat=2)
    editor.app.wait_visible()
    time.sleep(0.3)
    assert editor.pixels([(101, 120)])[0] != COLORS["red"]


def test_fit_to_window_and_back(desktop, agent, editor):
    marker_center = ((MARKER[0] + MARKER[2]) // 2, (MARKER[1] + MARKER[3]) // 2)
    actual = editor.control(SURFACE).rect
    editor.click_control(FIT_TO_WINDOW)
    assert not editor.control(SCROLL_V).visible and not editor.control(SCROLL_H).visible
    fitted = editor.control(SURFACE).rect
    width, height = fitted[2] - fitted[0], fitted[3] - fitted[1]
    # The capture keeps its aspect ratio: 1280 x 1024.
    assert abs(width * 1024 - height * 1280) <= 1280
    zoom = (width - 2) / 1280  # the picture area has a one-pixel border
    scaled = (int(marker_center[0] * zoom), int(marker_center[1] * zoom))
    assert editor.pixels([scaled])[0] == MARKER_COLOR
    desktop.screenshot("editor-fit-to-window")

    editor.click_control(ACTUAL_SIZE)
    assert editor.control(SCROLL_V).visible and editor.control(SCROLL_H).visible
    assert editor.control(SURFACE).rect == actual
    assert editor.pixels([marker_center])[0] == MARKER_COLOR


def test_a_drag_that_leaves_the_picture_area_still_ends_the_shape(desktop, editor):
    editor.choose_color("blue")
    editor.choose_tool("highlight")
    width, height = editor.surface_size()
    editor.drag((width - 150, 100), (width + 60, 200))
    assert editor.pixels([(width - 149, 120)])[0] == COLORS["blue"]
    # The tool works normally afterwards.
    editor.drag((100, 300), (200, 400))
    assert editor.pixels([(101, 320)])[0] == COLORS["blue"]


def test_dragging_the_thumb_scrolls_while_arrow_clicks_do_not(desktop, agent, editor, xinput):
    bar = editor.control(SCROLL_V)
    assert editor.scroll_position(SCROLL_V) == 0
    left, top, right, bottom = bar.rect
    # The arrow at the bottom of the bar moves nothing.
    xinput.click((left + right) // 2, bottom - 5)
    time.sleep(0.3)
    assert editor.scroll_position(SCROLL_V) == 0
    # Drag the thumb (just below the top arrow) down to the bottom arrow; the bar itself
    # snaps the thumb back when the mouse leaves it too far.
    thumb = ((left + right) // 2, top + (right - left) + 10)
    xinput.drag(thumb, (thumb[0], bottom - (right - left) - 2), steps=12)
    time.sleep(0.3)
    position = editor.scroll_position(SCROLL_V)
    assert position > 0
    marker_y = (MARKER[1] + MARKER[3]) // 2
    assert editor.pixels([((MARKER[0] + MARKER[2]) // 2, marker_y - position)])[0] == MARKER_COLOR
