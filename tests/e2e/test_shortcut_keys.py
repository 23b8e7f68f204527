"""The editor's Ctrl shortcuts against keys typed into a text box with the real keyboard: AltGr
(Ctrl+Alt) and a Ctrl pressed and released before the letters type text and run no command."""

import pytest

from harness import annotate
from harness.editor import COLORS, capture
from harness.saving import IDCANCEL, WM_COMMAND, open_save_dialog, program_dialogs

FRAME = (101, 120)  # on the side of the highlight drawn first


@pytest.fixture
def editor(desktop, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    return capture(desktop, app, xinput)


def open_text_box(editor, xinput):
    """A committed green frame to undo, then an open text panel with "a" typed in it; returns
    the panel's edit."""
    green = COLORS["green"]
    editor.choose_color("green")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({FRAME: green})
    editor.choose_tool("text")
    editor.drag((400, 300), (700, 360))
    agent, surface = editor.agent, annotate.surface(editor.app).hwnd
    edit = annotate.panel_edit(agent, annotate.wait_text_panel(agent, surface)).hwnd
    xinput.type("a")
    agent.wait_for(lambda: agent.describe(edit).title == "a", what="the first letter")
    return edit


def test_ctrl_alt_letters_reach_the_text_box_and_run_no_command(desktop, editor, xinput):
    agent, pid = editor.agent, editor.app.pid
    edit = open_text_box(editor, xinput)
    # AltGr is Ctrl+Alt to programs: on Polish and German layouts these keys type letters.
    xinput.key("ctrl+alt+s", "ctrl+alt+z", "ctrl+alt+c", "ctrl+alt+o", "ctrl+alt+d")
    xinput.type("b")
    agent.wait_for(lambda: agent.describe(edit).title.endswith("b"), what="the letter after")
    desktop.screenshot("shortcut-ctrl-alt")
    assert program_dialogs(agent, pid) == []
    assert editor.pixels([FRAME]) == [COLORS["green"]]
    assert annotate.text_panels(agent, annotate.surface(editor.app).hwnd) != []


def test_letters_after_a_released_ctrl_are_typed(desktop, editor, xinput):
    agent, pid = editor.agent, editor.app.pid
    edit = open_text_box(editor, xinput)
    xinput.key("ctrl")
    xinput.type("sodcezy")
    agent.wait_for(lambda: agent.describe(edit).title == "asodcezy", what="the typed letters")
    desktop.screenshot("shortcut-ctrl-released")
    assert program_dialogs(agent, pid) == []
    assert editor.pixels([FRAME]) == [COLORS["green"]]
    # Ctrl held down still makes a shortcut, also with the text box open.
    dialog = open_save_dialog(agent, xinput, pid)
    agent.post(dialog.hwnd, WM_COMMAND, IDCANCEL)
    agent.wait_for(lambda: program_dialogs(agent, pid) == [], what="the save dialog to close")
