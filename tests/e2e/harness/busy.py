"""Snapwick caught in the middle of something: each modal window of the program opened the way a
person opens it, and the two ways the program is told to end from outside (Haltrix, and Windows
ending the session), for tests of what a quit does to a busy program."""

import subprocess
from contextlib import contextmanager
from pathlib import Path

from . import menus
from .account_server import AccountDialog
from .desktop import windows_path
from .snapwick import (WM_ENDSESSION, WM_QUERYENDSESSION, dialog_texts, run_haltrix,
                       wait_dialog)
from .upload import SubmitPanel, failure_box, wait_upload_dialog

TRAY_MENU_ITEMS = [(32771, "About"), (0, ""), (32772, "Take a screenshot\t Ctrl+S+K"), (0, ""),
                   (32774, "Exit")]
WM_COMMAND = 0x0111
IDOK = 1
FILE_NAME_FIELD = 0x47C
SAVE_ERROR_TEXT = "could not be saved"


@contextmanager
def unwritable_folder(folder: Path):
    """A folder nobody can create files in, root included (the immutable attribute)."""
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["chattr", "+i", str(folder)], check=True)
    try:
        yield folder
    finally:
        subprocess.run(["chattr", "-i", str(folder)], check=True)


def program_dialogs(agent, pid):
    """The program's visible top-level dialogs other than the editor."""
    return [w for w in agent.windows()
            if w.pid == pid and w.visible and w.class_name == "#32770"
            and w.title != "Korvelnet Pixquill "]


# -- opening each modal window ---------------------------------------------------------------------

def open_about_box(ctx):
    ctx.xinput.click(*ctx.desktop.tray_icon_position(), button=3)
    menus.choose(ctx.agent, ctx.xinput, TRAY_MENU_ITEMS, "About")
    return wait_dialog(ctx.agent, "About Snapwick", pid=ctx.app.pid)


def open_save_dialog(ctx):
    ctx.xinput.key("ctrl+s")
    return wait_dialog(ctx.agent, "Save As", pid=ctx.app.pid)


def _save_as(ctx, path):
    dialog = open_save_dialog(ctx)
    field = next(w for w in ctx.agent.windows(dialog.hwnd) if w.control_id == FILE_NAME_FIELD)
    ctx.agent.set_text(field.hwnd, windows_path(path))
    ctx.agent.post(dialog.hwnd, WM_COMMAND, IDOK)
    return dialog


def open_replace_question(ctx):
    """The save dialog's own question before it replaces a file: a box inside its modal run."""
    target = ctx.work / "existing.jpg"
    target.write_bytes(b"old contents")
    dialog = _save_as(ctx, target)
    return ctx.agent.wait_for(
        lambda: next((w for w in program_dialogs(ctx.agent, ctx.app.pid)
                      if w.hwnd != dialog.hwnd and any("already exists" in t for t in
                                                       dialog_texts(ctx.agent, w.hwnd))),
                     None),
        what="the question before replacing")


def open_save_error_box(ctx):
    folder = ctx.enter(unwritable_folder(ctx.work / "read-only"))
    _save_as(ctx, folder / "shot.jpg")
    return ctx.agent.wait_for(
        lambda: next((w for w in program_dialogs(ctx.agent, ctx.app.pid)
                      if w.title == "Error" and any(SAVE_ERROR_TEXT in t for t in
                                                    dialog_texts(ctx.agent, w.hwnd))), None),
        what="the save error box")


def open_upload_dialog(ctx):
    """An upload to a server that takes the whole picture and then keeps silent for a while."""
    ctx.server.control(mode="hang", seconds=ctx.stall_seconds, once=True)
    before = len(ctx.server.postings())
    SubmitPanel(ctx.agent, ctx.xinput, ctx.app.editor.hwnd).submit()
    dialog = wait_upload_dialog(ctx.agent, ctx.app.pid)
    ctx.server.wait_for_posting(before, lambda e: e.get("outcome") == "no answer")
    return dialog


def open_transfer_failed_box(ctx):
    ctx.server.control(mode="answer", status=500, once=True)
    SubmitPanel(ctx.agent, ctx.xinput, ctx.app.editor.hwnd).submit()
    return ctx.agent.wait_for(lambda: failure_box(ctx.agent, ctx.app.pid), timeout=20,
                              what="the failure box")


def open_account_server_dialog(ctx):
    return AccountDialog.open(ctx.app, ctx.xinput).window


MODAL_WINDOWS = {
    "about box": open_about_box,
    "save dialog": open_save_dialog,
    "replace question": open_replace_question,
    "save error box": open_save_error_box,
    "upload dialog, silent server": open_upload_dialog,
    "transfer failed box": open_transfer_failed_box,
    "account server dialog": open_account_server_dialog,
}


# -- telling the program to end ----------------------------------------------------------------

def quit_by_haltrix(ctx):
    code, _ = run_haltrix(ctx.desktop)
    assert code == 0


def quit_by_end_of_session(ctx):
    """What Windows does when the user logs off: asks every top-level window, then tells it."""
    editor = ctx.app.editor.hwnd
    assert ctx.agent.send(editor, WM_QUERYENDSESSION) == 1
    ctx.agent.send(editor, WM_ENDSESSION, 1)


QUIT_WAYS = {"Haltrix": quit_by_haltrix, "end of session": quit_by_end_of_session}
