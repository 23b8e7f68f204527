"""The composed picture leaves the editor: saved as JPEG through the save dialog, copied to
the clipboard."""

import subprocess
import time
from contextlib import contextmanager

import pytest
from PIL import Image

from harness.desktop import windows_path
from harness.editor import COLORS, Editor
from harness.snapwick import dialog_texts, find_dialog, wait_dialog
from test_editor import capture

WM_COMMAND = 0x0111
IDOK, IDCANCEL, IDYES = 1, 2, 6
FILE_NAME_FIELD = 0x47C


@pytest.fixture
def editor(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    capture(desktop, app, xinput)
    editor = Editor(app, xinput)
    # A cropped picture with a red frame inside it.
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((150, 150), (250, 220))
    editor.choose_tool("crop")
    editor.drag((100, 100), (300, 250))
    return editor


@pytest.fixture
def out_dir(desktop, request):
    folder = desktop.build / "e2e-work" / "save" / request.node.name
    subprocess.run(["rm", "-rf", str(folder)], check=True)
    folder.mkdir(parents=True)
    return folder


def save_dialog(agent, pid):
    return wait_dialog(agent, "Save As", pid=pid)


def file_name_field(agent, dialog):
    # The field is an edit control (inside a combo box on some systems) with id 0x47C.
    for window in agent.windows(dialog.hwnd):
        if window.control_id == FILE_NAME_FIELD:
            return window
    raise LookupError("no file name field")


def save_as(agent, xinput, editor, path):
    """Ctrl+S, the file name typed into the dialog, Save."""
    xinput.key("ctrl+s")
    dialog = save_dialog(agent, editor.app.pid)
    agent.set_text(file_name_field(agent, dialog).hwnd, path)
    agent.post(dialog.hwnd, WM_COMMAND, IDOK)
    return dialog


def test_ctrl_s_saves_the_cropped_picture_with_jpg_added(desktop, agent, xinput, editor, out_dir):
    save_as(agent, xinput, editor, windows_path(out_dir / "shot"))
    saved = out_dir / "shot.jpg"
    agent.wait_for(lambda: saved.exists() and saved.stat().st_size > 0, what="the saved file")
    time.sleep(0.3)
    with Image.open(saved) as image:
        assert image.format == "JPEG"
        assert image.size == (200, 150)
        red = image.convert("RGB").getpixel((51, 80))  # the frame's left side at picture x 151
        assert red[0] > 180 and red[1] < 80 and red[2] < 80
    assert find_dialog(agent, "Error") is None


def test_replacing_an_existing_file_asks_first(desktop, agent, xinput, editor, out_dir):
    target = out_dir / "existing.jpg"
    target.write_bytes(b"old contents")
    dialog = save_as(agent, xinput, editor, windows_path(target))
    editor_hwnd = editor.hwnd
    confirm = agent.wait_for(
        lambda: next((w for w in agent.windows() if w.class_name == "#32770" and w.visible
                      and w.hwnd not in (dialog.hwnd, editor_hwnd) and w.pid == editor.app.pid),
                     None),
        what="the question before replacing")
    assert any("already exists" in text for text in dialog_texts(agent, confirm.hwnd))
    assert target.read_bytes() == b"old contents"
    agent.post(confirm.hwnd, WM_COMMAND, IDYES)
    agent.wait_for(lambda: target.read_bytes()[:2] == b"\xff\xd8", what="the file to be replaced")


def test_cancel_writes_nothing(desktop, agent, xinput, editor, out_dir):
    xinput.key("ctrl+s")
    dialog = save_dialog(agent, editor.app.pid)
    agent.set_text(file_name_field(agent, dialog).hwnd, windows_path(out_dir / "never"))
    agent.post(dialog.hwnd, WM_COMMAND, IDCANCEL)
    agent.wait_for(lambda: find_dialog(agent, "Save As") is None, what="the dialog to close")
    time.sleep(0.5)
    assert list(out_dir.iterdir()) == []


@contextmanager
def unwritable_folder(folder):
    """A folder nobody can create files in, root included (the immutable attribute)."""
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["chattr", "+i", str(folder)], check=True)
    try:
        yield folder
    finally:
        subprocess.run(["chattr", "-i", str(folder)], check=True)


def test_a_path_that_cannot_be_written_gives_the_error_box(desktop, agent, xinput, editor,
                                                           out_dir):
    with unwritable_folder(out_dir / "read-only") as folder:
        target = folder / "shot.jpg"
        save_as(agent, xinput, editor, windows_path(target))
        box = wait_dialog(agent, "Error", pid=editor.app.pid)
        texts = dialog_texts(agent, box.hwnd)
        assert any("could not be saved" in text and "shot.jpg" in text for text in texts)
        desktop.screenshot("save-error")
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        assert not target.exists()
    assert editor.app.running()


def test_ctrl_c_puts_the_composed_picture_on_the_clipboard(desktop, agent, xinput, editor,
                                                            out_dir):
    agent.call("clipboard_clear")
    xinput.key("ctrl+c")
    target = out_dir / "clipboard.bmp"
    words = agent.wait_for(lambda: (lambda w: w if w[0] != "none" else None)(
        agent.call("clipboard_bitmap", windows_path(target))), what="a bitmap on the clipboard")
    assert (int(words[0]), int(words[1])) == (200, 150)
    with Image.open(target) as image:
        pixel = image.convert("RGB").getpixel((51, 80))
        assert pixel == tuple((COLORS["red"] >> s) & 0xFF for s in (16, 8, 0))
