"""Told to end while busy: with any of the program's modal windows open, a quit request from
Haltrix or the end of the Windows session ends Snapwick the normal way: exit code 0, settings
written, the e-mail files of the session deleted, the notification icon gone."""

import shutil
from contextlib import ExitStack
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from harness.busy import MODAL_WINDOWS, QUIT_WAYS
from harness.demo_server import DemoServer
from harness.desktop import Desktop, windows_path
from harness.mail import mail_files, restore_temp_folder, set_temp_folder
from harness.snapwick import COMMON, SERVERS, SETTINGS_KEY, SETTINGS_ROOT, Snapwick, show_editor
from harness.xinput import XInput

IDC_BTN_EMAIL = 1059
# The longest the silent server keeps the upload waiting for its answer: it lets go as soon as
# the quit has been taken.
STALL_SECONDS = 120


@dataclass
class Busy:
    """What the openers of harness.busy work with."""
    desktop: Desktop
    agent: object
    xinput: XInput
    app: Snapwick
    server: DemoServer
    work: Path
    stack: ExitStack
    stall_seconds: float = STALL_SECONDS
    opened: list = field(default_factory=list)
    # What must happen once the quit has been taken, for the program to be able to end.
    after_quit: list = field(default_factory=list)

    def enter(self, context):
        return self.stack.enter_context(context)


@pytest.fixture(scope="module")
def server(desktop):
    work = desktop.work_root / "quit-busy-server"
    shutil.rmtree(work, ignore_errors=True)
    server = DemoServer(work)
    yield server
    server.stop()


@pytest.fixture
def mail(agent, work, mail_settings, system_recorder, record):
    """Outlook as the default client, the recording library in its place, and a temporary
    folder of the test's own: (record, the folder on Linux)."""
    mail_settings.set_clients(user="Microsoft Outlook")
    temp = work / "temp"
    temp.mkdir()
    saved = set_temp_folder(agent, windows_path(temp))
    yield record, temp
    restore_temp_folder(agent, saved)


def start_with_a_mail_sent(desktop, agent, xinput, server, mail):
    """A Snapwick whose upload server is the test server, showing a capture it has mailed."""
    record, temp = mail
    agent.reg_delete_tree(SETTINGS_ROOT)
    agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text())
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    agent.reg_set(COMMON, "securitykey", "sz", server.key)
    app = Snapwick(desktop).start()
    show_editor(desktop, xinput, app)
    email = agent.wait_for(lambda: next((w for w in agent.windows(app.editor.hwnd)
                                         if w.control_id == IDC_BTN_EMAIL and w.visible), None),
                           what="the Email button")
    xinput.click(*email.center)
    record.wait_calls(1)
    agent.wait_for(lambda: len(mail_files(temp)) == 2, what="the picture and the page")
    return app


@pytest.mark.parametrize("quit_way", QUIT_WAYS)
@pytest.mark.parametrize("modal", MODAL_WINDOWS)
def test_quit_while_a_modal_window_is_open_ends_the_program_normally(
        desktop, agent, xinput, server, work, mail, modal, quit_way):
    _, temp = mail
    app = start_with_a_mail_sent(desktop, agent, xinput, server, mail)
    with ExitStack() as stack:
        stack.callback(lambda: app.kill() if app.running() else None)
        busy = Busy(desktop, agent, xinput, app, server, work, stack)
        window = MODAL_WINDOWS[modal](busy)
        desktop.screenshot("quit-busy-" + "-".join(modal.replace(",", "").split()))
        assert agent.describe(window.hwnd).visible
        # Modal: the editor takes no input meanwhile.
        assert not app.editor.enabled
        # Gone, to see them written again at the end.
        agent.reg_delete_tree(SETTINGS_KEY)

        QUIT_WAYS[quit_way](busy)
        for step in busy.after_quit:
            step()
        assert app.wait_exit(30) == 0

        assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 1)
        assert agent.reg_get(SERVERS, "ServerURL_1") == ("sz", server.server_text())
        assert agent.reg_get(COMMON, "securitykey")[0] == "binary"
        assert list(temp.iterdir()) == [], "the e-mail files outlived the program"
        desktop.wait_tray_only_the_agent()
        assert not [w for w in agent.windows() if w.pid == app.pid]
