"""E-mail through the user's mail program: the picture and a page that links to it go to the
temporary folder, and the page goes to the mail library of the default mail client (attached, or
as the message text for Thunderbird). A recording mail library stands in for the mail program."""

import re
import shutil
import time
from pathlib import Path

import pytest
from PIL import Image

from harness.desktop import ROOT, windows_path
from harness.fakes import FakePathDesktop, fake_runs, make_fake_program
from harness.mail import (MailRecord, MailSettings, RecorderAsSystemLibrary, WineMailers,
                          linux_path, recorder_library, restore_temp_folder, set_temp_folder)
from harness.snapwick import Snapwick, copy_program
from harness.xinput import XInput

IDC_BTN_EMAIL = 1059
MAPI_DIALOG = 8
NO_POSITION = 0xFFFFFFFF
PLACEHOLDER = b"$$$SCREENSHOT_PATH$$$"
TEMPLATE = ROOT / "src" / "resources" / "sendscreenshot.htm"
MAIL_FILE = re.compile(r"glimmora_-?\d+\.jpg|sendscreenshot_-?\d+\.htm")


# -- fixtures -----------------------------------------------------------------------------------

@pytest.fixture
def work(desktop, request):
    """A folder of the test's own, removed afterwards."""
    folder = desktop.build / "e2e-work" / "email" / re.sub(r"\W", "_", request.node.name)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def mail_settings(desktop, agent):
    settings = MailSettings(desktop, agent)
    yield settings
    settings.restore()


@pytest.fixture
def record(agent, work):
    mail_record = MailRecord(agent, work)
    yield mail_record
    mail_record.close()


@pytest.fixture
def system_recorder(desktop, agent):
    """The recording library in place of the system's MAPI32.DLL, for Snapwick.exe."""
    override = RecorderAsSystemLibrary(desktop, agent).install()
    yield override
    override.restore()


@pytest.fixture
def temp_folder(agent, work):
    """A temporary folder of the test's own, with a blank in its path: (Windows, Linux) path."""
    folder = work / "temp dir"
    folder.mkdir()
    saved = set_temp_folder(agent, windows_path(folder))
    yield windows_path(folder) + "\\", folder
    restore_temp_folder(agent, saved)


@pytest.fixture
def default_temp_folder(desktop, agent):
    """The prefix's own temporary folder: (Windows, Linux) path. Mail files that a failed test
    left there are removed afterwards."""
    folder = agent.temp_dir()
    linux_folder = linux_path(desktop, folder)
    before = mail_files(linux_folder)
    yield folder, linux_folder
    for name in mail_files(linux_folder) - before:
        (linux_folder / name).unlink(missing_ok=True)


# -- helpers ------------------------------------------------------------------------------------

def show_editor(desktop, xinput, app):
    desktop.agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    xinput.click(*desktop.tray_icon_position())
    return app.wait_visible()


def click_email_button(agent, xinput, app):
    def find():
        return next((w for w in agent.windows(app.editor.hwnd)
                     if w.control_id == IDC_BTN_EMAIL and w.visible), None)

    xinput.click(*agent.wait_for(find, what="the Email button").center)


def mail_files(folder: Path):
    return {p.name for p in folder.iterdir() if MAIL_FILE.fullmatch(p.name)}


def wait_new_files(folder: Path, before, count, timeout=10):
    deadline = time.monotonic() + timeout
    while len(mail_files(folder) - before) < count:
        assert time.monotonic() < deadline, f"{count} new files expected in {folder}"
        time.sleep(0.05)
    return mail_files(folder) - before


def one_mail(files):
    """(picture name, page name) of the files one e-mail left."""
    pictures = [n for n in files if n.endswith(".jpg")]
    pages = [n for n in files if n.endswith(".htm")]
    assert len(pictures) == 1 and len(pages) == 1, files
    return pictures[0], pages[0]


def expected_page(template: bytes, windows_folder: str, picture: str) -> bytes:
    url = "file:///" + windows_folder.replace("\\", "/") + picture
    return template.replace(PLACEHOLDER, url.encode("ascii"))


def assert_is_the_capture(desktop, path: Path):
    with Image.open(path) as image:
        assert image.format == "JPEG"
        image.load()
        assert image.size == (desktop.width, desktop.height)


def assert_dialog_call(call):
    """What every client gets: the compose window only, no parent, no session, no recipients."""
    assert (call["flags"], call["ui_param"], call["session"], call["reserved"]) == (
        MAPI_DIALOG, 0, 0, 0)
    message = call["message"]
    assert message["subject"] == ""
    assert (message["recip_count"], message["recips"], message["originator"]) == (0, None, None)
    assert (message["message_type"], message["flags"]) == (None, 0)


def assert_page_attached(call, page_path):
    assert_dialog_call(call)
    message = call["message"]
    assert message["note_text"] is None
    assert message["file_count"] == 1
    assert message["files"] == [{"reserved": 0, "flags": 0, "position": NO_POSITION,
                                 "path_name": page_path, "file_name": page_path,
                                 "file_type": None}]


def system_library(call):
    return call["library"].lower() == r"c:\windows\system32\mapi32.dll"


def quit_and_wait(app):
    app.post_quit_request()
    assert app.wait_exit() == 0


# -- tests --------------------------------------------------------------------------------------

def test_without_a_mail_client_the_button_attaches_the_page_and_ctrl_e_does_nothing(
        desktop, agent, xinput, snapwick, mail_settings, system_recorder, record, temp_folder):
    mail_settings.set_clients(user=None, machine=None)
    windows_folder, folder = temp_folder
    app = snapwick().start()
    show_editor(desktop, xinput, app)

    xinput.key("ctrl+e")
    click_email_button(agent, xinput, app)
    # Input is handled in order: a mail from Ctrl+E would have come first.
    calls = record.wait_calls(1)
    time.sleep(0.5)
    assert len(record.calls()) == 1

    picture, page = one_mail(mail_files(folder))
    assert system_library(calls[0]), calls[0]["library"]
    assert_page_attached(calls[0], windows_folder + page)
    # The blank in the folder stays a blank in the picture's URL.
    assert " " in windows_folder
    assert (folder / page).read_bytes() == expected_page(TEMPLATE.read_bytes(), windows_folder,
                                                         picture)
    assert_is_the_capture(desktop, folder / picture)

    quit_and_wait(app)
    assert mail_files(folder) == set()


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
    first = wait_new_files(folder, before, 2)
    xinput.key("ctrl+e")
    calls = record.wait_calls(2)
    both = wait_new_files(folder, before, 4)

    template = TEMPLATE.read_bytes()
    for call, files in zip(calls, (first, both - first)):
        picture, page = one_mail(files)
        assert system_library(call), call["library"]
        assert_page_attached(call, windows_folder + page)
        assert (folder / page).read_bytes() == expected_page(template, windows_folder, picture)
        assert_is_the_capture(desktop, folder / picture)

    # Nothing is deleted while the program runs; everything when it ends.
    assert mail_files(folder) - before == both
    quit_and_wait(app)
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
    calls = record.wait_calls(1)
    time.sleep(0.5)
    assert len(record.calls()) == 1
    picture, page = one_mail(wait_new_files(folder, before, 2))

    call = calls[0]
    assert call["library"] == windows_path(library)
    assert_dialog_call(call)
    page_bytes = (folder / page).read_bytes()
    assert page_bytes == expected_page(TEMPLATE.read_bytes(), windows_folder, picture)
    assert call["message"]["note_text"] == page_bytes.decode("ascii")
    assert (call["message"]["file_count"], call["message"]["files"]) == (0, None)
    assert_is_the_capture(desktop, folder / picture)

    quit_and_wait(app)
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
    files = wait_new_files(folder, before, 2)
    time.sleep(1)
    assert record.calls() == []
    assert app.running()

    quit_and_wait(app)
    assert mail_files(folder) & files == set()


# Template bytes beside the program (None: no file) and the page they give, before the picture's
# URL takes the placeholder's place.
BAD_TEMPLATES = {
    "missing": (None, b""),
    "empty": (b"", b""),
    # The text ends at the first zero byte.
    "binary": (b"<p>$$$SCREENSHOT_PATH$$$</p>\x00" + bytes(range(256)) * 256,
               b"<p>$$$SCREENSHOT_PATH$$$</p>"),
    # More than the 16 MiB the program reads: no page rather than a program out of memory.
    "huge": (b"a" * (16 << 20) + PLACEHOLDER, b""),
}


@pytest.mark.parametrize("kind", BAD_TEMPLATES)
def test_bad_template_still_sends_a_page(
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
    calls = record.wait_calls(1)
    picture, page = one_mail(wait_new_files(folder, before, 2))
    assert_page_attached(calls[0], windows_folder + page)
    assert (folder / page).read_bytes() == expected_page(expected, windows_folder, picture)
    assert_is_the_capture(desktop, folder / picture)

    quit_and_wait(app)
    assert mail_files(folder) & {picture, page} == set()


def test_wine_mail_library_hands_the_compose_request_to_xdg_email(
        desktop, agent, clean_settings, mail_settings, work):
    """Wine's own MAPI32 (no recorder): the request reaches the host's mail program."""
    runs = work / "xdg-email.jsonl"
    make_fake_program(work / "bin", "xdg-email", runs)
    mailers = WineMailers(desktop, agent).use("xdg-email")
    # Wine's library finds its provider through the machine-wide default client.
    mail_settings.set_clients(user=None, machine="Native Mail Client")
    fake_desktop = FakePathDesktop(desktop, work / "bin").start()
    app = None
    try:
        xinput = XInput(fake_desktop.display)
        app = Snapwick(fake_desktop).start()
        show_editor(fake_desktop, xinput, app)
        click_email_button(fake_desktop.agent, xinput, app)
        fake_desktop.agent.wait_for(lambda: fake_runs(runs), timeout=20, what="xdg-email")
        fake_desktop.screenshot("email-xdg-email")
        (run,) = fake_runs(runs)
        assert run["args"][0].startswith("mailto:"), run
        quit_and_wait(app)
    finally:
        if app is not None and app.running():
            app.kill()
        fake_desktop.stop()
        mailers.restore()
