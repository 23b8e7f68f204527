"""No other program can make Snapwick act: the editor's private commands for submit, save and
e-mail, posted or sent by another process (the agent) to the editor window or to every top-level
window, do nothing; the program's own submit panel still uploads. (The quit request, which is
meant to come from outside, is tested with Haltrix and the installer.)"""

import shutil

import pytest

from harness.demo_server import DemoServer
from harness.saving import program_dialogs
from harness.submitting import end, posting_done, start_with_server
from harness.tray import click_icon
from harness.upload import SubmitPanel

UM_SUBMIT = 1029
UM_SAVE_TO_DISK = 1031
UM_SEND_EMAIL = 1032
HWND_BROADCAST = 0xFFFF


@pytest.fixture(scope="module")
def work_dir(desktop):
    path = desktop.work_root / "foreign-messages"
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


@pytest.fixture(scope="module")
def server(work_dir):
    server = DemoServer(work_dir / "server")
    yield server
    server.stop()


def test_private_commands_from_another_process_do_nothing(
        desktop, agent, xinput, server, fake_browser, mail_settings, system_recorder, record):
    mail_settings.set_clients(user=None, machine=None)
    app = start_with_server(desktop, server.server_text(), server.key)
    try:
        click_icon(desktop, xinput)
        editor = app.wait_visible()
        before = len(server.postings())

        # Zero values as the message tables document them, and values a guesser might try.
        for message in (UM_SUBMIT, UM_SAVE_TO_DISK, UM_SEND_EMAIL):
            for target in (editor.hwnd, HWND_BROADCAST):
                for wparam, lparam in ((0, 0), (1, 0), (0xFFFFFFFF, 0xFFFFFFFF)):
                    agent.post(target, message, wparam, lparam)
                    # A send returns once the editor has handled it: an upload or a save would
                    # hold it in a modal dialog until the agent gives up.
                    agent.send(target, message, wparam, lparam)

        # A real click on Submit afterwards: the editor handles it after every message above.
        SubmitPanel(agent, xinput, editor.hwnd).submit()
        app.wait_hidden(20)
        entry = server.wait_for_posting(before, posting_done)
        assert entry["outcome"] == "stored"
        assert fake_browser.wait_opened(1) == [entry["location"]]
        # The click's upload is the only one, no save dialog came up, nothing was mailed.
        assert len(server.postings()) == before + 1
        assert program_dialogs(agent, app.pid) == []
        assert record.calls() == []
    finally:
        end(desktop, app)
