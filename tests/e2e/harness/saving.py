"""Saving from the editor as a person does (Ctrl+S, the common save dialog, its question before it
replaces a file, the program's error box), and places on disk that take no file."""

from contextlib import contextmanager
from pathlib import Path

from . import commands
from .desktop import windows_path
from .snapwick import EDITOR_TITLE, dialog_texts, wait_dialog

WM_COMMAND = 0x0111
IDOK, IDCANCEL, IDYES = 1, 2, 6
FILE_NAME_FIELD = 0x47C
FILE_TYPE_LIST = 0x470
CB_GETCURSEL = 0x0147
CB_GETDROPPEDSTATE = 0x0157
SAVE_ERROR_TEXT = "could not be saved"


def program_dialogs(agent, pid):
    """The program's visible top-level dialogs other than the editor."""
    return [w for w in agent.windows()
            if w.pid == pid and w.visible and w.class_name == "#32770" and w.title != EDITOR_TITLE]


def open_save_dialog(agent, xinput, pid):
    """Ctrl+S in the active editor: the save dialog."""
    xinput.key("ctrl+s")
    return wait_dialog(agent, "Save As", pid=pid)


def file_name_field(agent, dialog):
    # An edit control (inside a combo box on some systems) with id 0x47C.
    return agent.child(dialog.hwnd, FILE_NAME_FIELD)


def choose_file_type(agent, xinput, dialog, index):
    """Picks the dialog's file type `index` (0 the first) as a person does: a click opens the
    type list, the arrow keys walk from the first type, Enter takes it. Returns the type's text
    as the list shows it."""
    types = agent.child(dialog.hwnd, FILE_TYPE_LIST)
    xinput.click(*types.center)
    # Keys typed before the list is open would go to the name field, and Enter would save.
    agent.wait_for(lambda: agent.send(types.hwnd, CB_GETDROPPEDSTATE) != 0,
                   what="the type list to open")
    xinput.key("Home", *(["Down"] * index), "Return")
    agent.wait_for(lambda: agent.send(types.hwnd, CB_GETCURSEL) == index,
                   what=f"file type {index} to be chosen")
    return agent.describe(types.hwnd).title


def save_as(agent, xinput, pid, path, file_type=None):
    """Ctrl+S, the file name (a Linux path, or a Windows path as text) into the dialog, the file
    type (its index) when given, Save; returns the dialog."""
    dialog = open_save_dialog(agent, xinput, pid)
    dialog.file_type = None
    if file_type is not None:
        dialog.file_type = choose_file_type(agent, xinput, dialog, file_type)
    name = windows_path(path) if isinstance(path, Path) else path
    agent.set_text(file_name_field(agent, dialog).hwnd, name)
    agent.post(dialog.hwnd, WM_COMMAND, IDOK)
    return dialog


def wait_replace_question(agent, pid, dialog_hwnd):
    """The save dialog's own question before it replaces a file: a box inside its modal run."""
    return agent.wait_for(
        lambda: next((w for w in program_dialogs(agent, pid) if w.hwnd != dialog_hwnd
                      and any("already exists" in t for t in dialog_texts(agent, w.hwnd))),
                     None),
        what="the question before replacing")


def wait_save_error(agent, pid):
    """The program's "Error" box of a file that could not be saved."""
    return agent.wait_for(
        lambda: next((w for w in program_dialogs(agent, pid)
                      if w.title == "Error" and any(SAVE_ERROR_TEXT in t for t in
                                                    dialog_texts(agent, w.hwnd))), None),
        what="the save error box")


def wait_whole_jpeg(agent, path: Path, timeout=20):
    """Waits until the file is a whole JPEG (its end marker written); returns its bytes."""
    def whole():
        try:
            data = path.read_bytes()
        except OSError:
            return None
        return data if data[:2] == b"\xff\xd8" and data[-2:] == b"\xff\xd9" else None

    return agent.wait_for(whole, timeout=timeout, what=f"{path.name} to be written whole")


def wait_whole_png(agent, path: Path, timeout=20):
    """Waits until the file is a whole PNG (its end chunk written); returns its bytes."""
    def whole():
        try:
            data = path.read_bytes()
        except OSError:
            return None
        return data if data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND" else None

    return agent.wait_for(whole, timeout=timeout, what=f"{path.name} to be written whole")


@contextmanager
def unwritable_folder(folder: Path):
    """A folder nobody can create files in, root included (the immutable attribute)."""
    folder.mkdir(parents=True, exist_ok=True)
    commands.run(["chattr", "+i", folder])
    try:
        yield folder
    finally:
        commands.run(["chattr", "-i", folder])
