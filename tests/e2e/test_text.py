"""Text annotations typed in place, with the real keyboard and mouse."""

import pytest

from harness import annotate
from harness.snapwick import show_editor

TYPED_LINES = ["hello world", "second line", "third line", "fourth line"]
BLUE = 0x0020EA
EM_GETSEL = 0x00B0


def bands(rows):
    """Runs of consecutive rows that hold the colour: the text's lines."""
    runs, inside = 0, False
    for count in rows:
        if count and not inside:
            runs += 1
        inside = bool(count)
    return runs


def shrunk(rect, by=1):
    left, top, right, bottom = rect
    return left + by, top + by, right - by, bottom - by


class TextBox:
    """One text box drawn on the picture: its surface origin and its rectangle on the screen."""

    def __init__(self, app, desktop, xinput):
        self.app, self.agent, self.desktop, self.xinput = app, app.agent, desktop, xinput
        self.surface = annotate.surface(app)
        (self.ox, self.oy), _ = self.agent.client_origin(self.surface.hwnd)

    def at(self, x, y):
        """A screen point from a surface point."""
        return self.ox + x, self.oy + y

    def panels(self):
        return annotate.text_panels(self.agent, self.surface.hwnd)

    def wait_panel(self):
        return annotate.wait_text_panel(self.agent, self.surface.hwnd)

    def wait_no_panel(self):
        self.agent.wait_for(lambda: not self.panels(), what="the text panel to close")

    def edit_text(self, panel):
        return self.agent.describe(annotate.panel_edit(self.agent, panel).hwnd).title

    def anchor(self, panel):
        """Keys the open panel's edit handles after everything typed or clicked before: the caret
        to the start of the text, then to its end, each waited for."""
        edit = annotate.panel_edit(self.agent, panel).hwnd
        length = len(self.edit_text(panel))
        assert length > 0
        for key, caret in (("ctrl+Home", 0), ("ctrl+End", length)):
            self.xinput.key(key)
            self.agent.wait_for(lambda: self.agent.send(edit, EM_GETSEL) == caret << 16 | caret,
                                what=f"the caret after {key}")

    def screen_where(self, name, condition):
        """Screenshots until the condition holds of one (the picture area repaints a moment
        after the input); returns that one."""
        return self.agent.wait_for(
            lambda: (lambda image: image if condition(image) else None)(
                annotate.screen(self.desktop, name)),
            interval=0.2, what=f"the screen for {name}")


def type_lines(xinput, lines):
    for i, line in enumerate(lines):
        if i:
            xinput.key("Return")
        xinput.type(line)


@pytest.fixture
def typed_box(desktop, xinput, snapwick):
    """The editor with a blue text box of four typed lines, finished by a click elsewhere with
    the text tool still picked."""
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    assert annotate.pick_colour(app, xinput, "blue") == BLUE
    annotate.pick_tool(app, xinput, "text")
    box = TextBox(app, desktop, xinput)

    xinput.drag(box.at(100, 80), box.at(400, 140))
    panel = box.wait_panel()
    assert panel.rect == (*box.at(101, 81), *box.at(399, 139))
    type_lines(xinput, TYPED_LINES)
    # The panel grows with each change of the text, before the next key is taken.
    box.agent.wait_for(lambda: box.edit_text(panel) == "\r\n".join(TYPED_LINES),
                       what="the typed lines")
    (grown,) = box.panels()
    box.desktop.screenshot("text-typing")
    # Grown downwards only: the same left, top and width.
    assert grown.hwnd == panel.hwnd
    assert grown.rect[:3] == panel.rect[:3] and grown.rect[3] > panel.rect[3]
    box.rect = (*box.at(100, 80), box.ox + 400, grown.rect[3] + 1)

    # A click elsewhere ends the edit; with the text tool still picked it also opens an empty
    # panel of no size at the press point, for an item that is not committed.
    xinput.click(*box.at(700, 400))
    empty = box.agent.wait_for(lambda: [p for p in box.panels() if p.hwnd != grown.hwnd],
                               what="the empty panel")
    assert [p.rect for p in box.panels()] == [(*box.at(701, 401), *box.at(701, 401))]
    assert box.edit_text(empty[0]) == ""
    return box


def test_typed_text_grows_its_box_and_is_drawn_in_the_chosen_colour(typed_box):
    box = typed_box
    image = box.screen_where("text-committed", lambda image: bands(annotate.rows_with_colour(
        image, shrunk(box.rect), BLUE)) == len(TYPED_LINES))
    rows = annotate.rows_with_colour(image, shrunk(box.rect), BLUE)
    assert bands(rows) == len(TYPED_LINES), rows
    assert sum(rows) > 200
    # The nearly opaque white box fills the grown rectangle down to its new bottom (the column
    # looked at passes between the selection handles).
    pixels = image.load()
    right_inside = box.rect[2] - 10
    for y in range(box.rect[1] + 3, box.rect[3] - 3):
        assert min(pixels[right_inside, y]) >= 235, (right_inside, y, pixels[right_inside, y])
    # Nothing of the text outside its box.
    left, top, right, bottom = box.rect
    assert sum(annotate.rows_with_colour(image, (right + 2, top, right + 200, bottom), BLUE)) == 0
    assert sum(annotate.rows_with_colour(image, (left, bottom + 2, right, bottom + 60), BLUE)) == 0


def test_double_click_with_the_pointer_reopens_the_text_to_change_it(typed_box, xinput):
    box = typed_box
    app, agent = box.app, box.agent
    annotate.pick_tool(app, xinput, "pointer")
    # The uncommitted item of the text tool went with the tool; the committed one stays.
    agent.wait_for(lambda: len(annotate.text_item_windows(agent, app.pid)) == 1,
                   what="the text tool's own item to go")
    assert not box.panels()

    center = ((box.rect[0] + box.rect[2]) // 2, (box.rect[1] + box.rect[3]) // 2)
    xinput.double_click(*center)
    panel = box.wait_panel()
    assert panel.rect == shrunk(box.rect)
    assert box.edit_text(panel) == "\r\n".join(TYPED_LINES)

    # Escape neither closes the panel nor the editor; a drag on the open panel is the edit's:
    # the item neither moves nor grows. Both seen once keys that follow them are handled.
    xinput.key("Escape")
    xinput.drag(center, (center[0] + 120, center[1] + 70))
    box.anchor(panel)
    assert box.panels() == [panel] and app.editor.visible
    assert box.edit_text(panel) == "\r\n".join(TYPED_LINES)

    xinput.key("ctrl+End", "ctrl+shift+Home")
    xinput.type("changed")
    agent.wait_for(lambda: box.edit_text(panel) == "changed", what="the changed text")
    xinput.click(*box.at(700, 450))
    box.wait_no_panel()
    image = box.screen_where("text-changed", lambda image: bands(annotate.rows_with_colour(
        image, shrunk(box.rect), BLUE)) == 1)
    rows = annotate.rows_with_colour(image, shrunk(box.rect), BLUE)
    assert sum(rows) > 30, rows
    # The box keeps its grown height.
    assert min(image.load()[box.rect[2] - 10, box.rect[3] - 4]) >= 235


def test_pointer_neither_moves_nor_resizes_an_item_whose_panel_is_open(typed_box, xinput):
    box = typed_box
    annotate.pick_tool(box.app, xinput, "pointer")
    box.agent.wait_for(lambda: len(annotate.text_item_windows(box.agent, box.app.pid)) == 1,
                       what="the text tool's own item to go")
    center = ((box.rect[0] + box.rect[2]) // 2, (box.rect[1] + box.rect[3]) // 2)

    # The double click opens the panel while the button is still down; dragging on does nothing.
    xinput.double_click_drag(center, (90, 50))
    panel = box.wait_panel()
    box.anchor(panel)
    assert box.panels()[0].rect == shrunk(box.rect)
    # The bottom-right handle lies partly under the open panel: pressing there and dragging
    # reaches the edit, not the item.
    corner = (box.rect[2] - 2, box.rect[3] - 2)
    xinput.drag(corner, (corner[0] + 80, corner[1] + 60))
    box.anchor(panel)
    assert box.panels()[0].rect == panel.rect

    # Once the panel is closed the same pointer moves the item.
    xinput.click(*box.at(700, 450))
    box.wait_no_panel()
    xinput.drag(center, (center[0] + 60, center[1] + 40))
    xinput.double_click(center[0] + 60, center[1] + 40)
    moved = box.wait_panel()
    left, top, right, bottom = shrunk(box.rect)
    assert moved.rect == (left + 60, top + 40, right + 60, bottom + 40)

    # The program ends normally with a text panel open.
    box.app.quit()
