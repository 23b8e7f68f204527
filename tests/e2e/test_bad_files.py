"""Bad files and places that take none, as the user meets them: a save onto a full disk or over
a file nobody may change ends in the "Error" box and leaves no broken picture behind; an e-mail
with a temporary folder that takes no files still reaches the mail program and the program carries
on. (Page templates that are huge or not 8-bit text are among the e-mail tests' bad templates.)"""

from contextlib import contextmanager

from harness import commands
from harness.desktop import windows_path
from harness.mail import (assert_dialog_call, click_email_button, restore_temp_folder,
                          set_temp_folder)
from harness.saving import (IDOK, IDYES, WM_COMMAND, program_dialogs, save_as,
                            unwritable_folder, wait_replace_question, wait_save_error)
from harness.snapwick import dialog_texts, show_editor


@contextmanager
def full_disk(folder, size="4k"):
    """A tiny file system that is full after a few kilobytes, mounted at folder."""
    folder.mkdir(parents=True, exist_ok=True)
    commands.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder])
    try:
        yield folder
    finally:
        commands.run(["umount", folder])


@contextmanager
def immutable_file(path, content):
    path.write_bytes(content)
    commands.run(["chattr", "+i", path])
    try:
        yield path
    finally:
        commands.run(["chattr", "-i", path])


def test_save_onto_a_full_disk_says_so_and_leaves_no_broken_picture(
        desktop, agent, xinput, snapwick, work):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    with full_disk(work / "full") as folder:
        target = folder / "shot.jpg"
        save_as(agent, xinput, app.pid, target)
        box = wait_save_error(agent, app.pid)
        assert any(str(target.name) in t for t in dialog_texts(agent, box.hwnd))
        desktop.screenshot("save-full-disk")
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        agent.wait_for(lambda: agent.describe(box.hwnd) is None, what="the box to close")
        assert not target.exists(), "a cut-off picture was left on the full disk"
    assert app.running() and app.editor.visible
    app.quit()


def test_save_over_a_picture_on_a_full_disk_says_so_and_keeps_the_old_picture_whole(
        desktop, agent, xinput, snapwick, work):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    # One page of the tiny file system holds the old picture; the capture needs many more.
    old = bytes(range(256)) * 12
    with full_disk(work / "full-over") as folder:
        target = folder / "shot.jpg"
        target.write_bytes(old)
        dialog = save_as(agent, xinput, app.pid, target)
        question = wait_replace_question(agent, app.pid, dialog.hwnd)
        agent.post(question.hwnd, WM_COMMAND, IDYES)
        box = wait_save_error(agent, app.pid)
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        agent.wait_for(lambda: agent.describe(box.hwnd) is None, what="the box to close")
        # The old picture is whole, and nothing of the new one is left beside it.
        assert target.read_bytes() == old
        assert [p.name for p in folder.iterdir()] == ["shot.jpg"]
    assert app.running()
    app.quit()


def test_save_over_a_file_nobody_may_change_says_so_and_keeps_the_file(
        desktop, agent, xinput, snapwick, work):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    with immutable_file(work / "locked.jpg", b"old contents") as target:
        dialog = save_as(agent, xinput, app.pid, target)
        question = wait_replace_question(agent, app.pid, dialog.hwnd)
        agent.post(question.hwnd, WM_COMMAND, IDYES)
        box = wait_save_error(agent, app.pid)
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        assert target.read_bytes() == b"old contents"
    assert app.running()
    app.quit()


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
        record.wait_calls(1)
        # Ctrl+E mails again; it would reach a box shown after the first mail instead.
        xinput.key("ctrl+e")
        calls = record.wait_calls(2)
        # Nothing could be written, and nothing went anywhere else (the current folder, say);
        # the mail program still opens its compose window, with nothing attached, and nothing
        # is shown.
        assert program_dialogs(agent, app.pid) == []
        for call in calls:
            assert_dialog_call(call)
            assert (call["message"]["file_count"], call["message"]["files"],
                    call["message"]["note_text"]) == (0, None, None)
        assert list(folder.iterdir()) == []
        app.quit()
