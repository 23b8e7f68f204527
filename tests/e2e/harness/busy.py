"""Snapwick caught in the middle of something: each modal window of the program opened the way a
person opens it, and the two ways the program is told to end from outside (Haltrix, and Windows
ending the session), for tests of what a quit does to a busy program."""

from .account_server import AccountDialog
from .saving import (open_save_dialog, save_as, unwritable_folder, wait_replace_question,
                     wait_save_error)
from .snapwick import (WM_ENDSESSION, WM_QUERYENDSESSION, run_haltrix,
                       wait_dialog)
from .tray import choose_from_tray_menu
from .upload import SubmitPanel, failure_box, wait_upload_dialog


# -- opening each modal window ---------------------------------------------------------------------

def open_about_box(ctx):
    choose_from_tray_menu(ctx.desktop, ctx.xinput, "About")
    return wait_dialog(ctx.agent, "About Snapwick", pid=ctx.app.pid)


def open_save_box(ctx):
    return open_save_dialog(ctx.agent, ctx.xinput, ctx.app.pid)


def open_replace_question(ctx):
    target = ctx.work / "existing.jpg"
    target.write_bytes(b"old contents")
    dialog = save_as(ctx.agent, ctx.xinput, ctx.app.pid, target)
    return wait_replace_question(ctx.agent, ctx.app.pid, dialog.hwnd)


def open_save_error_box(ctx):
    folder = ctx.enter(unwritable_folder(ctx.work / "read-only"))
    save_as(ctx.agent, ctx.xinput, ctx.app.pid, folder / "shot.jpg")
    return wait_save_error(ctx.agent, ctx.app.pid)


def open_upload_dialog(ctx):
    """An upload to a server that takes the whole picture and then keeps silent until the quit
    has been taken (the dialog gone), however slow the machine; then it lets go of the
    connection, which under Wine is what ends the blocked upload (on Windows closing the handle
    ends it at once)."""
    ctx.server.control(mode="hang", seconds=ctx.stall_seconds, once=True)
    ctx.stack.callback(ctx.server.release)
    before = len(ctx.server.postings())
    SubmitPanel(ctx.agent, ctx.xinput, ctx.app.editor.hwnd).submit()
    dialog = wait_upload_dialog(ctx.agent, ctx.app.pid)
    ctx.server.wait_for_posting(before, lambda e: e.get("outcome") == "no answer")

    def let_go():
        ctx.agent.wait_for(lambda: ctx.agent.describe(dialog.hwnd) is None, timeout=30,
                           what="the upload dialog to close")
        ctx.server.release()

    ctx.after_quit.append(let_go)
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
    "save dialog": open_save_box,
    "replace question": open_replace_question,
    "save error box": open_save_error_box,
    "upload dialog, silent server": open_upload_dialog,
    "transfer failed box": open_transfer_failed_box,
    "account server dialog": open_account_server_dialog,
}


# -- telling the program to end ----------------------------------------------------------------

def quit_by_haltrix(ctx):
    assert run_haltrix(ctx.desktop) == 0


def quit_by_end_of_session(ctx):
    """What Windows does when the user logs off: asks every top-level window, then tells it."""
    editor = ctx.app.editor.hwnd
    assert ctx.agent.send(editor, WM_QUERYENDSESSION) == 1
    ctx.agent.send(editor, WM_ENDSESSION, 1)


QUIT_WAYS = {"Haltrix": quit_by_haltrix, "end of session": quit_by_end_of_session}
