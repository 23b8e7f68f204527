"""E-mail through the user's mail program: the picture and a page that links to it go to the
temporary folder, and the page goes to the mail library of the default mail client (attached, or
as the message text for Thunderbird). A recording mail library stands in for the mail program."""

import shutil
import urllib.parse

import pytest

from harness.desktop import windows_path
from harness.fakes import FakePathDesktop, fake_runs, make_fake_program
from harness.mail import (PLACEHOLDER, TEMPLATE, WineMailers, assert_dialog_call,
                          assert_is_the_capture, assert_page_attached, click_email_button,
                          expected_page, linux_path, mail_files, one_mail, recorder_library,
                          run_folders, system_library, wait_new_files, windows_file)
from harness.saving import program_dialogs
from harness.snapwick import (WM_ENDSESSION, WM_QUERYENDSESSION, Snapwick, copy_program,
                              show_editor)
from harness.xinput import XInput


# -- fixtures -----------------------------------------------------------------------------------

@pytest.fixture
def default_temp_folder(desktop, agent):
    """The prefix's own temporary folder: (Windows, Linux) path. Mail files that a failed test
    left there are removed afterwards."""
    folder = agent.temp_dir()
    linux_folder = linux_path(desktop, folder)
    before = run_folders(linux_folder)
    yield folder, linux_folder
    for run in run_folders(linux_folder) - before:
        shutil.rmtree(run, ignore_errors=True)


def hide_editor(xinput, app):
    """Alt+F4 hides the editor: input it handles after everything typed or clicked before."""
    xinput.key("alt+F4")
    app.wait_hidden()


# -- tests --------------------------------------------------------------------------------------

def test_without_a_mail_client_the_button_attaches_the_page_and_ctrl_e_does_nothing(
        desktop, agent, xinput, snapwick, mail_settings, system_recorder, record, temp_folder):
    mail_settings.set_clients(user=None, machine=None)
    windows_folder, folder = temp_folder
    app = snapwick().start()
    show_editor(desktop, xinput, app)

    xinput.key("ctrl+e")
    click_email_button(agent, xinput, app)
    record.wait_calls(1)
    # Input is handled in order: once the editor has hidden, Ctrl+E and the click have been
    # handled, and the one mail is the button's.
    hide_editor(xinput, app)
    calls = record.calls()
    assert len(calls) == 1

    picture, page = one_mail(mail_files(folder))
    assert system_library(calls[0]), calls[0]["library"]
    assert_page_attached(calls[0], windows_file(windows_folder, page))
    # The blank in the folder stays a blank in the picture's URL.
    assert " " in windows_folder
    assert (folder / page).read_bytes() == expected_page(TEMPLATE.read_bytes(), windows_folder,
                                                         picture)
    assert_is_the_capture(desktop, folder / picture)

    app.quit()
    assert mail_files(folder) == set()
    assert run_folders(folder) == set()


@pytest.mark.parametrize("where", ["user", "machine"])
def test_outlook_client_gets_the_page_attached_and_ctrl_e_mails_too(
        desktop, agent, xinput, snapwick, mail_settings, system_recorder, record,
        default_temp_folder, where):
    if where == "user":
        mail_settings.set_clients(user="Microsoft Outlook")
    else:
        mail_settings.set_clients(user="", machine="Microsoft Outlook")
    windows_folder, folder = default_temp_folder
    before = mail_files(folder)
    app = snapwick().start()
    show_editor(desktop, xinput, app)

    click_email_button(agent, xinput, app)
    first = wait_new_files(agent, folder, before, 2)
    xinput.key("ctrl+e")
    calls = record.wait_calls(2)
    both = wait_new_files(agent, folder, before, 4)

    template = TEMPLATE.read_bytes()
    for call, files in zip(calls, (first, both - first)):
        picture, page = one_mail(files)
        assert system_library(call), call["library"]
        assert_page_attached(call, windows_file(windows_folder, page))
        assert (folder / page).read_bytes() == expected_page(template, windows_folder, picture)
        assert_is_the_capture(desktop, folder / picture)

    # Nothing is deleted while the program runs; everything when it ends.
    assert mail_files(folder) - before == both
    app.quit()
    assert mail_files(folder) & both == set()


def test_thunderbird_gets_the_page_as_the_message_text_and_ctrl_e_does_nothing(
        desktop, agent, xinput, snapwick, mail_settings, record, work, default_temp_folder):
    library = work / "Mozilla Thunderbird" / "mozMapi32.dll"
    library.parent.mkdir()
    shutil.copyfile(recorder_library(desktop), library)
    mail_settings.set_clients(user="Mozilla Thunderbird")
    mail_settings.set_thunderbird_library(windows_path(library))
    windows_folder, folder = default_temp_folder
    before = mail_files(folder)
    app = snapwick().start()
    show_editor(desktop, xinput, app)

    xinput.key("ctrl+e")
    click_email_button(agent, xinput, app)
    record.wait_calls(1)
    hide_editor(xinput, app)
    calls = record.calls()
    assert len(calls) == 1
    picture, page = one_mail(wait_new_files(agent, folder, before, 2))

    call = calls[0]
    assert call["library"] == windows_path(library)
    assert_dialog_call(call)
    page_bytes = (folder / page).read_bytes()
    assert page_bytes == expected_page(TEMPLATE.read_bytes(), windows_folder, picture)
    assert call["message"]["note_text"] == page_bytes.decode("ascii")
    assert (call["message"]["file_count"], call["message"]["files"]) == (0, None)
    assert_is_the_capture(desktop, folder / picture)

    app.quit()
    assert mail_files(folder) & {picture, page} == set()


def test_thunderbird_library_named_without_a_full_path_is_not_loaded(
        desktop, agent, xinput, snapwick, programs, mail_settings, record, work,
        default_temp_folder):
    # A library of that name beside the program: loading the name as given would find it.
    folder_of_program = work / "program"
    exe = copy_program(programs.snapwick, folder_of_program, "Snapwick.exe")
    shutil.copyfile(programs.bin / "sendscreenshot.htm", folder_of_program / "sendscreenshot.htm")
    shutil.copyfile(recorder_library(desktop), folder_of_program / "mozMapi32.dll")
    mail_settings.set_clients(user="Mozilla Thunderbird")
    mail_settings.set_thunderbird_library("mozMapi32.dll")
    _, folder = default_temp_folder
    before = mail_files(folder)
    app = snapwick(exe).start()
    show_editor(desktop, xinput, app)

    click_email_button(agent, xinput, app)
    files = wait_new_files(agent, folder, before, 2)
    hide_editor(xinput, app)
    assert record.calls() == []
    assert app.running()

    app.quit()
    assert mail_files(folder) & files == set()


# Template bytes beside the program (None: no file) and the page they give, before the picture's
# URL takes the placeholder's place.
BAD_TEMPLATES = {
    "missing": (None, b""),
    "empty": (b"", b""),
    # The text ends at the first zero byte.
    "binary": (b"<p>$$$SCREENSHOT_PATH$$$</p>\x00" + bytes(range(256)) * 256,
               b"<p>$$$SCREENSHOT_PATH$$$</p>"),
    # Read as 8-bit text up to the first zero byte: the byte-order mark and "<".
    "UTF-16": ("\ufeff<p>$$$SCREENSHOT_PATH$$$</p>".encode("utf-16-le"), b"\xff\xfe<"),
    # More than the 16 MiB the program reads: no page rather than a program out of memory.
    "just over 16 MiB": (b"a" * (16 << 20) + PLACEHOLDER, b""),
    "50 MB": (b"x" * (50 << 20) + PLACEHOLDER, b""),
}


@pytest.mark.parametrize("kind", BAD_TEMPLATES)
def test_bad_template_still_sends_a_page_and_shows_nothing(
        desktop, agent, xinput, snapwick, programs, mail_settings, system_recorder, record, work,
        default_temp_folder, kind):
    template, expected = BAD_TEMPLATES[kind]
    exe = copy_program(programs.snapwick, work / "program", "Snapwick.exe")
    if template is not None:
        (exe.parent / "sendscreenshot.htm").write_bytes(template)
    mail_settings.set_clients(user="Microsoft Outlook")
    windows_folder, folder = default_temp_folder
    before = mail_files(folder)
    app = snapwick(exe).start()
    show_editor(desktop, xinput, app)

    click_email_button(agent, xinput, app)
    first = wait_new_files(agent, folder, before, 2)
    # Ctrl+E mails again; it would reach a box shown after the first mail instead.
    xinput.key("ctrl+e")
    calls = record.wait_calls(2)
    both = wait_new_files(agent, folder, before, 4)
    assert program_dialogs(agent, app.pid) == []
    for call, files in zip(calls, (first, both - first)):
        picture, page = one_mail(files)
        assert_page_attached(call, windows_file(windows_folder, page))
        assert (folder / page).read_bytes() == expected_page(expected, windows_folder, picture)
        assert_is_the_capture(desktop, folder / picture)

    app.quit()
    assert mail_files(folder) & both == set()


@pytest.mark.parametrize("page_as", ["attachment", "message text"])
def test_wine_mail_library_hands_the_compose_request_to_xdg_email(
        desktop, agent, clean_settings, mail_settings, work, default_temp_folder, page_as):
    """Wine's own MAPI32 (no recorder): the request reaches the host's mail program as a mailto:
    URL of the subject and the text. An attached page is dropped there (Wine's library hands on
    no attachments); with Wine's library named as Thunderbird's, the page is the text."""
    runs = work / "xdg-email.jsonl"
    make_fake_program(work / "bin", "xdg-email", runs)
    mailers = WineMailers(desktop, agent).use("xdg-email")
    # Wine's library finds its provider through the machine-wide default client.
    if page_as == "attachment":
        mail_settings.set_clients(user=None, machine="Native Mail Client")
    else:
        mail_settings.set_clients(user="Mozilla Thunderbird", machine="Native Mail Client")
        mail_settings.set_thunderbird_library(r"C:\windows\system32\mapi32.dll")
    windows_folder, folder = default_temp_folder
    before = mail_files(folder)
    fake_desktop = FakePathDesktop(desktop, work / "bin").start()
    app = None
    try:
        xinput = XInput(fake_desktop.display)
        app = Snapwick(fake_desktop).start()
        show_editor(fake_desktop, xinput, app)
        click_email_button(fake_desktop.agent, xinput, app)
        fake_desktop.agent.wait_for(lambda: fake_runs(runs), timeout=20, what="xdg-email")
        fake_desktop.screenshot(f"email-xdg-email-{page_as.replace(' ', '-')}")
        picture, page = one_mail(wait_new_files(agent, folder, before, 2))
        page_bytes = (folder / page).read_bytes()
        assert page_bytes == expected_page(TEMPLATE.read_bytes(), windows_folder, picture)
        app.quit()
        (run,) = fake_runs(runs)
        # An empty subject, no recipients, and the text: none, or the page, whole.
        prefix = "mailto:?subject=&cc=&bcc=&body="
        assert len(run["args"]) == 1 and run["args"][0].startswith(prefix), run
        text = urllib.parse.unquote(run["args"][0][len(prefix):])
        assert text == ("" if page_as == "attachment" else page_bytes.decode("ascii"))
    finally:
        if app is not None and app.running():
            app.kill()
        fake_desktop.stop()
        mailers.restore()


# -- what the e-mail leaves in the temporary folder ---------------------------------------------

def test_the_end_of_the_session_takes_the_mail_files_even_when_the_process_is_ended_at_once(
        desktop, agent, xinput, snapwick, mail_settings, system_recorder, record, temp_folder):
    """Windows may end the process as soon as it has answered WM_ENDSESSION: the files must be
    gone by then, not at an exit that never comes."""
    mail_settings.set_clients(user=None, machine=None)
    windows_folder, folder = temp_folder
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    click_email_button(agent, xinput, app)
    record.wait_calls(1)
    picture, page = one_mail(wait_new_files(agent, folder, set(), 2))
    # The mail program sees the names with their endings, in a folder of the run's own.
    (run,) = run_folders(folder)
    assert_page_attached(record.calls()[0], windows_file(windows_folder, page))

    editor = app.editor.hwnd
    assert agent.send(editor, WM_QUERYENDSESSION) == 1
    agent.send(editor, WM_ENDSESSION, 1)
    agent.terminate(app.pid)
    assert agent.wait(app.pid, 10) is not None
    assert mail_files(folder) == set()
    assert not run.exists()


def test_what_an_earlier_run_left_is_swept_at_the_next_start(
        desktop, agent, xinput, snapwick, temp_folder):
    _, folder = temp_folder
    # A run that crashed: its folder, its lock no longer held, the picture and the page.
    left = folder / ("Snapwick-" + "0123456789abcdef" * 2)
    left.mkdir()
    for name in ("run.lock", "glimmora_" + "a" * 32 + ".jpg",
                 "sendscreenshot_" + "b" * 32 + ".htm"):
        (left / name).write_bytes(b"left behind")
    # What is not a run's folder stays, whatever its name looks like.
    others = [folder / "Snapwick-notes.txt", folder / "Snapwick-mine" / "run.lock",
              folder / "glimmora_1.jpg"]
    for path in others:
        path.parent.mkdir(exist_ok=True)
        path.write_bytes(b"mine")

    app = snapwick().start()
    agent.wait_for(lambda: not left.exists(), what="the earlier run's folder to be swept")
    assert all(p.exists() for p in others)
    app.quit()


def test_the_sweep_never_follows_a_link_named_like_a_run_folder(
        desktop, agent, xinput, snapwick, temp_folder, work):
    """A link named like a run's folder (a junction on Windows; here a Unix link, which Wine
    lists as a reparse point and follows when it opens it), and a link inside a crashed run's
    folder: what they point at is the user's, and stays whole."""
    _, folder = temp_folder
    decoy = work / "the user's pictures"
    decoy.mkdir()
    for name in ("run.lock", "holiday.jpg"):
        (decoy / name).write_bytes(b"the user's")
    planted = folder / ("Snapwick-" + "fedcba9876543210" * 2)
    planted.symlink_to(decoy, target_is_directory=True)
    left = folder / ("Snapwick-" + "0123456789abcdef" * 2)
    left.mkdir()
    (left / "run.lock").write_bytes(b"left behind")
    (left / ("glimmora_" + "a" * 32 + ".jpg")).symlink_to(decoy / "holiday.jpg")
    try:
        app = snapwick().start()
        # The sweep has run once the crashed run's own lock is gone.
        agent.wait_for(lambda: not (left / "run.lock").exists(), what="the sweep")
        assert sorted(p.name for p in decoy.iterdir()) == ["holiday.jpg", "run.lock"]
        assert all((decoy / name).read_bytes() == b"the user's"
                   for name in ("run.lock", "holiday.jpg"))
        app.quit()
    finally:
        planted.unlink()
        for item in left.iterdir() if left.is_dir() else []:
            item.unlink()
