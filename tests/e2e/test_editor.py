"""The editor window: capture, tools, colours, selection, undo and redo, the context menu,
scrolling and zoom, driven with real mouse and keyboard input."""

import pytest

from harness import menus
from harness.editor import (ACTUAL_SIZE, COLORS, FIT_TO_WINDOW, MARKER,
                            MARKER_COLOR, REDO, SCROLL_H, SCROLL_V, SURFACE, TOOL_BUTTONS, UNDO,
                            Not, capture)
from harness.tray import click_icon, point_at


@pytest.fixture
def editor(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    return capture(desktop, app, xinput)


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
    # The frame's four sides in the colour, the inside as it was (no veil once committed).
    frame = {point: COLORS[color] for point in [(101, 120), (150, 101), (298, 130), (150, 198)]}
    editor.wait_pixels({**frame, (200, 150): interior_before})
    # Outside the frame, drawn in the same paint, nothing changed.
    assert editor.pixels([(96, 120)])[0] != COLORS[color]
    desktop.screenshot(f"editor-highlight-{color}")


def test_pen_stroke_follows_the_mouse(desktop, editor):
    red = COLORS["red"]
    editor.choose_color("red")
    editor.choose_tool("pen")
    editor.drag((100, 300), (300, 300), steps=10)
    editor.wait_pixels({(150, 300): red, (200, 300): red, (250, 300): red})
    assert editor.pixels([(200, 310)])[0] != red


def test_arrow_has_its_head_at_the_end_of_the_drag(desktop, editor):
    black = COLORS["black"]
    editor.choose_color("black")
    editor.choose_tool("arrow")
    editor.drag((100, 450), (300, 450))
    editor.wait_pixels({(200, 450): black, (294, 452): black})
    # Beside the shaft, and at the start of the line (no head there), the picture shows.
    assert black not in editor.pixels([(200, 454), (106, 452)])
    desktop.screenshot("editor-arrow")


def test_crop_shades_everything_outside_it(desktop, editor):
    outside_before, inside_before = editor.pixels([(50, 50), (250, 200)])
    editor.choose_tool("crop")
    editor.drag((100, 100), (400, 300))
    outside, _ = editor.wait_pixels({(50, 50): Not(outside_before), (250, 200): inside_before},
                                    what="the shade outside the crop")
    # The shade is a dark grey over the picture.
    assert all(((outside >> shift) & 0xFF) < 0x50 for shift in (0, 8, 16))


def test_pointer_selects_moves_and_resizes(desktop, editor):
    blue = COLORS["blue"]
    editor.choose_color("blue")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({(101, 120): blue})
    editor.choose_tool("pointer")
    # A press on empty space keeps the selection and the drag moves nothing: the drag on the
    # frame's band that follows finds the frame where it was and moves it by its own offset.
    editor.drag((600, 600), (650, 650))
    editor.drag((105, 150), (205, 250))
    editor.wait_pixels({(201, 220): blue, (101, 120): Not(blue)}, what="the frame moved")
    # The bottom-right handle resizes it.
    editor.drag((400, 300), (450, 350))
    editor.wait_pixels({(448, 320): blue, (398, 250): Not(blue)}, what="the frame resized")
    desktop.screenshot("editor-pointer")


def test_undo_redo_and_delete(desktop, editor, xinput):
    green = COLORS["green"]
    frame = (101, 120)
    editor.choose_color("green")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({frame: green})
    editor.click_control(UNDO)
    editor.wait_pixels({frame: Not(green)}, what="the frame undone")
    editor.click_control(REDO)
    editor.wait_pixels({frame: green}, what="the frame redone")
    xinput.key("ctrl+z")
    editor.wait_pixels({frame: Not(green)}, what="the frame undone by Ctrl+Z")
    xinput.key("ctrl+y")
    editor.wait_pixels({frame: green}, what="the frame redone by Ctrl+Y")
    # A redone item comes back unselected; select it and delete it. Undo brings it back and
    # redo deletes it again.
    editor.choose_tool("pointer")
    editor.click((105, 150))
    xinput.key("ctrl+d")
    editor.wait_pixels({frame: Not(green)}, what="the frame deleted")
    editor.click_control(UNDO)
    editor.wait_pixels({frame: green}, what="the deleted frame brought back by undo")
    editor.click_control(REDO)
    editor.wait_pixels({frame: Not(green)}, what="the frame deleted again by redo")
    # Redo has nothing more to bring back: a new frame drawn afterwards shows, the deleted one
    # not.
    editor.click_control(REDO)
    editor.choose_tool("highlight")
    editor.drag((400, 300), (500, 400))
    editor.wait_pixels({(401, 320): green}, what="the new frame")
    assert editor.pixels([frame])[0] != green


# What the tooltip over each tool's button says.
HINTS = {"pointer": "Pointer: select, move and resize what you drew",
         "pen": "Pen: draw freehand",
         "highlight": "Highlight: frame a part of the picture",
         "text": "Text: write a comment",
         "arrow": "Arrow: point at something",
         "crop": "Crop: keep only a part of the picture",
         "redact": "Redact: hide a part of the picture under an opaque box",
         "step": "Step: number the steps, one click each"}


def shown_hint(agent, pid):
    """The text of the program's tooltip while one is shown."""
    return next((w.title for w in agent.windows() if w.pid == pid and w.visible
                 and w.class_name.lower() == "tooltips_class32"), None)


def test_each_tool_button_shows_its_hint_under_the_pointer(desktop, agent, xinput, editor):
    assert set(HINTS) == set(TOOL_BUTTONS)
    for tool, hint in HINTS.items():
        point_at(desktop, xinput, editor.control(TOOL_BUTTONS[tool]).center)
        agent.wait_for(lambda hint=hint: shown_hint(agent, editor.app.pid) == hint,
                       what=f"the hint of the {tool} tool")
        if tool == "redact":
            desktop.screenshot("editor-redact-hint")


def test_context_menu_crop_selects_the_crop_tool_like_its_button(desktop, agent, editor):
    crop = TOOL_BUTTONS["crop"]
    crop_selected = editor.control_hash(crop)  # the crop tool is the starting tool
    editor.choose_tool("pen")
    agent.wait_for(lambda: editor.control_hash(crop) != crop_selected,
                   what="the crop button to let go")
    editor.click((500, 500), button=3)
    menus.wait_menu(agent)
    desktop.screenshot("editor-context-menu")
    menus.choose(agent, editor.xinput, menus.items(agent, editor.app.exe, menus.CONTEXT_MENU),
                 "Crop")
    agent.wait_for(lambda: editor.control_hash(crop) == crop_selected,
                   what="the crop button to show it chosen")
    outside_before = background(editor, (50, 50))
    editor.drag((100, 100), (400, 300))
    editor.wait_pixels({(50, 50): Not(outside_before)}, what="the shade outside the crop")


def test_hiding_keeps_the_picture_and_a_new_click_takes_a_new_capture(
        desktop, agent, xinput, editor):
    red = COLORS["red"]
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({(101, 120): red})
    # A click on the icon while the editor is shown takes no new capture. The shell passes
    # the icon's clicks on in order: once the menu of a later right click is up, the left
    # click has been handled.
    click_icon(desktop, xinput)
    click_icon(desktop, xinput, button=3)
    menus.wait_menu(agent)
    menus.dismiss(agent, xinput, outside=editor.to_screen((600, 40)))
    assert editor.app.editor.visible
    assert editor.pixels([(101, 120)])[0] == red
    # Hidden, the picture stays with its items until the next capture replaces them.
    xinput.key("alt+F4")
    editor.app.wait_hidden()
    capture(desktop, editor.app, xinput, marker=(150, 600, 250, 680), color=0xCC3366)
    assert editor.pixels([(101, 120)])[0] != red


def test_double_click_on_the_icon_captures_on_its_first_press(desktop, agent, xinput, editor):
    red = COLORS["red"]
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({(101, 120): red})
    xinput.key("alt+F4")
    editor.app.wait_hidden()
    capture(desktop, editor.app, xinput, marker=(150, 600, 250, 680), color=0xCC3366, clicks=2)
    assert editor.pixels([(101, 120)])[0] != red


def test_fit_to_window_and_back(desktop, agent, editor):
    marker_center = ((MARKER[0] + MARKER[2]) // 2, (MARKER[1] + MARKER[3]) // 2)
    actual = editor.control(SURFACE).rect
    editor.click_control(FIT_TO_WINDOW)
    agent.wait_for(lambda: not editor.control(SCROLL_V).visible
                   and not editor.control(SCROLL_H).visible, what="the scroll bars to go")
    fitted = editor.control(SURFACE).rect
    width, height = fitted[2] - fitted[0], fitted[3] - fitted[1]
    # The capture keeps its aspect ratio: 1280 x 1024.
    assert abs(width * 1024 - height * 1280) <= 1280
    zoom = (width - 2) / 1280  # the picture area has a one-pixel border
    scaled = (int(marker_center[0] * zoom), int(marker_center[1] * zoom))
    editor.wait_pixels({scaled: MARKER_COLOR}, what="the marker in the fitted picture")
    desktop.screenshot("editor-fit-to-window")

    editor.click_control(ACTUAL_SIZE)
    agent.wait_for(lambda: editor.control(SCROLL_V).visible and editor.control(SCROLL_H).visible,
                   what="the scroll bars to come back")
    assert editor.control(SURFACE).rect == actual
    editor.wait_pixels({marker_center: MARKER_COLOR}, what="the marker at actual size")


def test_a_drag_that_leaves_the_picture_area_still_ends_the_shape(desktop, editor):
    blue = COLORS["blue"]
    editor.choose_color("blue")
    editor.choose_tool("highlight")
    width, height = editor.surface_size()
    editor.drag((width - 150, 100), (width + 60, 200))
    editor.wait_pixels({(width - 149, 120): blue})
    # The tool works normally afterwards.
    editor.drag((100, 300), (200, 400))
    editor.wait_pixels({(101, 320): blue})


def test_dragging_the_thumb_scrolls_while_arrow_clicks_do_not(desktop, agent, editor, xinput):
    bar = editor.control(SCROLL_V)
    assert editor.scroll_position(SCROLL_V) == 0
    left, top, right, bottom = bar.rect
    # The arrow at the bottom of the bar moves nothing, as seen once a later click is handled.
    xinput.click((left + right) // 2, bottom - 5)
    editor.anchor("pen")
    assert editor.scroll_position(SCROLL_V) == 0
    # Drag the thumb (just below the top arrow) down to the bottom arrow; the bar itself
    # snaps the thumb back when the mouse leaves it too far.
    thumb = ((left + right) // 2, top + (right - left) + 10)
    xinput.drag(thumb, (thumb[0], bottom - (right - left) - 2), steps=12)
    marker_x, marker_y = (MARKER[0] + MARKER[2]) // 2, (MARKER[1] + MARKER[3]) // 2

    def scrolled():
        position = editor.scroll_position(SCROLL_V)
        return position > 0 and editor.pixels([(marker_x, marker_y - position)]) == [MARKER_COLOR]

    agent.wait_for(scrolled, what="the picture scrolled up with the thumb")
