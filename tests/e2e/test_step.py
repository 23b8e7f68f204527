"""The Step tool: each click places a round badge with the next number in the current colour.
The numbers follow the badges' order: deleting a badge renumbers the ones after it, undo brings
it back with its number, and a new capture starts again at 1. Each picture is read where it
lands, on the clipboard, whose bitmap holds the exact colours."""

import pytest

from harness.editor import COLORS, UNDO, Not, capture
from harness.pictures import clipboard_picture

RED = COLORS["red"]
# Three badges in a row, away from the capture's marker. At actual size and unscrolled a picture
# point is the same surface point.
FIRST, SECOND, THIRD = (150, 520), (350, 520), (550, 520)
# The square inside each badge's ring, opaque whatever lies below the badge: where the numeral
# is drawn. The badge's radius is 13 pixels at 100 %, its ring 2 pixels wide.
INNER = 7
# A point of the badge's fill, clear of its ring and of any numeral.
FILL_OFFSET = (-9, 0)


def inner_square(image, centre):
    x, y = centre
    return image.crop((x - INNER, y - INNER, x + INNER + 1, y + INNER + 1)).tobytes()


def fill_point(centre):
    return centre[0] + FILL_OFFSET[0], centre[1] + FILL_OFFSET[1]


@pytest.fixture
def editor(desktop, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    return capture(desktop, app, xinput)


def place_badges(editor, centres):
    editor.choose_tool("step")
    for centre in centres:
        editor.click(centre)
    editor.wait_pixels({fill_point(c): RED for c in centres}, what="the badges")


def test_badges_are_renumbered_when_one_is_deleted_and_undo_brings_it_back(
        desktop, agent, xinput, editor, work):
    bare = clipboard_picture(agent, xinput, work / "bare.bmp")
    editor.choose_color("red")
    place_badges(editor, (FIRST, SECOND, THIRD))
    three = clipboard_picture(agent, xinput, work / "three.bmp")
    desktop.screenshot("editor-three-steps")
    one, two, numbered_three = (inner_square(three, c) for c in (FIRST, SECOND, THIRD))
    # Three different numerals, each on the badge's red fill in white ink: none of the checks
    # below can pass on blank or equal badges.
    assert len({one, two, numbered_three}) == 3
    for square in (one, two, numbered_three):
        colours = set(zip(square[0::3], square[1::3], square[2::3]))
        assert (0xFF, 0x00, 0x0A) in colours and (0xFF, 0xFF, 0xFF) in colours

    # The middle badge deleted: the third shows 2 where it stands, and the middle's place shows
    # the capture again.
    editor.choose_tool("pointer")
    editor.click(fill_point(SECOND))
    xinput.key("ctrl+d")
    editor.wait_pixels({fill_point(SECOND): Not(RED)}, what="the middle badge deleted")
    two_left = clipboard_picture(agent, xinput, work / "two.bmp")
    assert inner_square(two_left, FIRST) == one
    assert inner_square(two_left, THIRD) == two
    assert inner_square(two_left, SECOND) == inner_square(bare, SECOND)

    # Undo brings the middle badge back as 2, and the third is 3 again.
    editor.click_control(UNDO)
    editor.wait_pixels({fill_point(SECOND): RED}, what="the middle badge back")
    undone = clipboard_picture(agent, xinput, work / "undone.bmp")
    assert [inner_square(undone, c) for c in (FIRST, SECOND, THIRD)] == [one, two,
                                                                         numbered_three]

    # A new capture (the editor closed first: while it is open the icon takes none) starts
    # again at 1.
    xinput.key("alt+F4")
    editor.app.wait_hidden()
    editor = capture(desktop, editor.app, xinput)
    place_badges(editor, (THIRD,))
    again = clipboard_picture(agent, xinput, work / "again.bmp")
    assert inner_square(again, THIRD) == one
