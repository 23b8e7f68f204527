"""Bad files and places that take none, as the user meets them: a save onto a full disk or over
a file nobody may change ends in the "Error" box and leaves no broken picture behind; an e-mail
with a temporary folder that takes no files, or with a page template that is huge or UTF-16,
still reaches the mail program and the program carries on."""

import subprocess
import time
from contextlib import contextmanager

import pytest

from harness.busy import SAVE_ERROR_TEXT, program_dialogs, unwritable_folder
from harness.desktop import windows_path
from harness.mail import restore_temp_folder, set_temp_folder
from harness.snapwick import copy_program, dialog_texts, find_dialog
from test_email import (assert_page_attached, click_email_button, mail_files, mail_settings,
                        one_mail, quit_and_wait, record, show_editor, system_recorder,
                        wait_new_files, work)
from test_save_clipboard import save_as

__all__ = ["mail_settings", "record", "system_recorder", "work"]  # fixtures used here

WM_COMMAND = 0x0111
IDOK, IDYES = 1, 6


@contextmanager
def full_disk(folder, size="4k"):
    """A tiny file system that is full after a few kilobytes, mounted at folder."""
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(folder)],
                   check=True)
    try:
        yield folder
    finally:
        subprocess.run(["umount", str(folder)], check=True)


@contextmanager
def immutable_file(path, content):
    path.write_bytes(content)
    subprocess.run(["chattr", "+i", str(path)], check=True)
    try:
        yield path
    finally:
        subprocess.run(["chattr", "-i", str(path)], check=True)


def wait_save_error(agent, app):
    return agent.wait_for(
        lambda: next((w for w in program_dialogs(agent, app.pid)
                      if w.title == "Error" and any(SAVE_ERROR_TEXT in t for t in
                                                    dialog_texts(agent, w.hwnd))), None),
        what="the save error box")


def answer_replace_question(agent, app, dialog_hwnd):
    question = agent.wait_for(
        lambda: next((w for w in program_dialogs(agent, app.pid) if w.hwnd != dialog_hwnd
                      and any("already exists" in t for t in dialog_texts(agent, w.hwnd))),
                     None),
        what="the question before replacing")
    agent.post(question.hwnd, WM_COMMAND, IDYES)


class _App:
    """What save_as of the save tests needs of an editor."""

    def __init__(self, app):
        self.app = app


def test_save_onto_a_full_disk_says_so_and_leaves_no_broken_picture(
        desktop, agent, xinput, snapwick, work):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    with full_disk(work / "full") as folder:
        target = folder / "shot.jpg"
        save_as(agent, xinput, _App(app), windows_path(target))
        box = wait_save_error(agent, app)
        assert any(str(target.name) in t for t in dialog_texts(agent, box.hwnd))
        desktop.screenshot("save-full-disk")
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        agent.wait_for(lambda: agent.describe(box.hwnd) is None, what="the box to close")
        assert not target.exists(), "a cut-off picture was left on the full disk"
    assert app.running() and app.editor.visible
    quit_and_wait(app)


def test_save_over_a_file_nobody_may_change_says_so_and_keeps_the_file(
        desktop, agent, xinput, snapwick, work):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    with immutable_file(work / "locked.jpg", b"old contents") as target:
        dialog = save_as(agent, xinput, _App(app), windows_path(target))
        answer_replace_question(agent, app, dialog.hwnd)
        box = wait_save_error(agent, app)
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        assert target.read_bytes() == b"old contents"
    assert app.running()
    quit_and_wait(app)


def test_email_with_a_temporary_folder_that_takes_no_files_still_calls_the_mail_program(
        desktop, agent, xinput, snapwick, mail_settings, system_recorder, record, work):
    mail_settings.set_clients(user="Microsoft Outlook")
    with unwritable_folder(work / "temp") as folder:
        saved = set_temp_folder(agent, windows_path(folder))
        try:
            app = snapwick().start()
        finally:
            restore_temp_folder(agent, saved)
        show_editor(desktop, xinput, app)
        click_email_button(agent, xinput, app)
        (call,) = record.wait_calls(1)
        # The page could not be written; the mail program is still asked, and nothing is shown.
        page = call["message"]["files"][0]["path_name"]
        assert page.startswith(windows_path(folder) + "\\sendscreenshot_")
        assert_page_attached(call, page)
        time.sleep(0.5)
        assert program_dialogs(agent, app.pid) == []
        assert list(folder.iterdir()) == []
        quit_and_wait(app)


BAD_TEMPLATES = {
    # Read as 8-bit text up to the first zero byte: the byte-order mark and "<".
    "UTF-16": ("\ufeff<p>$$$SCREENSHOT_PATH$$$</p>".encode("utf-16-le"), b"\xff\xfe<"),
    # Beyond what the program reads of a template: an empty page.
    "50 MB": (b"x" * (50 << 20) + b"$$$SCREENSHOT_PATH$$$", b""),
}


@pytest.mark.parametrize("kind", BAD_TEMPLATES)
def test_email_with_a_template_that_is_not_a_small_8_bit_page(
        desktop, agent, xinput, snapwick, programs, mail_settings, system_recorder, record, work,
        kind):
    template, page_bytes = BAD_TEMPLATES[kind]
    exe = copy_program(programs.snapwick, work / "program", "Snapwick.exe")
    (exe.parent / "sendscreenshot.htm").write_bytes(template)
    mail_settings.set_clients(user="Microsoft Outlook")
    temp = work / "temp"
    temp.mkdir()
    saved = set_temp_folder(agent, windows_path(temp))
    try:
        app = snapwick(exe).start()
    finally:
        restore_temp_folder(agent, saved)
    show_editor(desktop, xinput, app)
    started = time.monotonic()
    click_email_button(agent, xinput, app)
    (call,) = record.wait_calls(1)
    assert time.monotonic() - started < 10
    picture, page = one_mail(wait_new_files(temp, set(), 2))
    assert_page_attached(call, windows_path(temp) + "\\" + page)
    assert (temp / page).read_bytes() == page_bytes
    assert find_dialog(agent, "Error", app.pid) is None
    quit_and_wait(app)
    assert mail_files(temp) == set()
