"""A security key that this Windows account cannot decrypt (the profile came from another
computer, or the password was reset) is the user's key all the same: it stays in the registry
byte for byte, the run uses the built-in key, and the user is told once, at the first upload."""

import re
import shutil

import pytest

from harness.demo_server import DemoServer
from harness.desktop import ROOT
from harness.saving import IDOK, WM_COMMAND
from harness.snapwick import COMMON, SERVERS, SETTINGS_ROOT, Snapwick, dialog_texts, wait_dialog
from harness.submitting import end, posting_done
from harness.tray import click_icon
from harness.upload import SubmitPanel

# The key the programs under test were built with.
BUILT_IN_KEY = re.search(r"^SNAPWICK_DEFAULT_SECURITY_KEY:STRING=(.*)$",
                         (ROOT / "build" / "win64" / "CMakeCache.txt").read_text(),
                         re.MULTILINE).group(1)

# What data protection made for another account: it does not decrypt here.
LOCKED_KEY = bytes([0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15, 0xD1, 0x11,
                    0x8C, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB]) + bytes(range(200))


@pytest.fixture(scope="module")
def server(desktop):
    path = desktop.work_root / "locked-key"
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    # A server that knows the built-in key (the build's default, which the server's own default
    # is too): an upload with it is stored.
    server = DemoServer(path / "server", key=BUILT_IN_KEY)
    yield server
    server.stop()


def submit(desktop, agent, xinput, app):
    click_icon(desktop, xinput)
    editor = app.wait_visible()
    SubmitPanel(agent, xinput, editor.hwnd).submit()


def test_a_key_this_account_cannot_read_is_kept_and_the_user_told_once(
        desktop, agent, xinput, server, fake_browser):
    agent.reg_delete_tree(SETTINGS_ROOT)
    agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text())
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    agent.reg_set(COMMON, "securitykey", "binary", LOCKED_KEY)
    app = Snapwick(desktop).start()
    try:
        agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
        before = len(server.postings())

        # The first upload: the user is told before anything is sent.
        submit(desktop, agent, xinput, app)
        box = wait_dialog(agent, "Snapwick", pid=app.pid)
        text = " ".join(dialog_texts(agent, box.hwnd))
        assert "security key cannot be read" in text and "entered again" in text, text
        desktop.screenshot("locked-key-notice")
        assert len(server.postings()) == before
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        # The built-in key goes with it, which the demonstration server knows.
        entry = server.wait_for_posting(before, posting_done)
        assert entry["outcome"] == "stored" and entry["key_ok"] is True, entry
        app.wait_hidden(20)

        # The second upload goes without a word: a box would hold it.
        submit(desktop, agent, xinput, app)
        entry = server.wait_for_posting(before + 1, posting_done)
        assert entry["outcome"] == "stored"
        app.wait_hidden(20)

        app.quit()
        assert agent.reg_get(COMMON, "securitykey") == ("binary", LOCKED_KEY)
        assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 1)
    finally:
        end(desktop, app)
