"""Uploads over https to a loopback server whose certificate a test authority signed: refused
while Windows does not trust that authority ("Transfer failed", nothing posted), received whole
with the change request's page opened once the authority is among the trusted roots, refused
again once it is taken out."""

import io
import re
import shutil

import pytest
from PIL import Image

from harness.demo_server import header, masked, snapwick_body
from harness.snapwick import COMMON, SETTINGS_ROOT, Snapwick
from harness.submitting import end, posting_done, start_with_server
from harness.tls import TestAuthority, TlsDemoServer, trusted_root, trusted_roots_hold
from harness.tray import click_icon
from harness.upload import SubmitPanel, dismiss, draw_pen_stroke, failure_box

BOUNDARY_HEADER = re.compile(r"multipart/form-data; boundary=([0-9a-f]{32})")


@pytest.fixture(scope="module")
def work_dir(desktop):
    path = desktop.work_root / "https"
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


@pytest.fixture(scope="module")
def authority(work_dir):
    return TestAuthority(work_dir / "tls")


@pytest.fixture(scope="module")
def server(work_dir, authority):
    server = TlsDemoServer(work_dir / "server", authority)
    yield server
    server.stop()


def submit_a_capture(desktop, agent, xinput, server):
    """A Snapwick for the server (started anew: trust is read when a program starts), a capture
    with a stroke, and a click on Submit. Returns the program."""
    app = start_with_server(desktop, server.server_text(), server.key)
    click_icon(desktop, xinput)
    editor = app.wait_visible()
    draw_pen_stroke(agent, xinput, editor.hwnd, (100, 100), (400, 100))
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    return app


def assert_refused(agent, app):
    box = agent.wait_for(lambda: failure_box(agent, app.pid), timeout=40,
                         what='the "Transfer failed" box')
    dismiss(agent, box)
    assert app.editor.visible


def test_https_upload_needs_a_trusted_authority(desktop, agent, xinput, server, authority,
                                                fake_browser):
    assert not trusted_roots_hold(agent, authority)
    app = submit_a_capture(desktop, agent, xinput, server)
    try:
        assert_refused(agent, app)
        desktop.screenshot("https-untrusted")
    finally:
        end(desktop, app)

    with trusted_root(agent, authority):
        assert trusted_roots_hold(agent, authority)
        app = submit_a_capture(desktop, agent, xinput, server)
        try:
            app.wait_hidden(40)
            entry = server.wait_for_posting(0, posting_done)
        finally:
            end(desktop, app)
    assert not trusted_roots_hold(agent, authority)

    # The upload that was refused sent nothing: this one is the server's only posting.
    assert server.postings() == [entry]
    assert entry["outcome"] == "stored" and entry["key_ok"] is True
    assert header(entry, "Host") == f"localhost:{server.port}"
    boundary = BOUNDARY_HEADER.fullmatch(header(entry, "Content-Type")).group(1)
    picture = (server.data / "cr" / str(entry["change_request"]) / "1.jpg").read_bytes()
    assert server.saved_body(entry) == masked(snapwick_body(server.key, "0", picture, boundary))
    assert Image.open(io.BytesIO(picture)).size == (desktop.width, desktop.height)
    assert entry["location"] == f"https://127.0.0.1:{server.port}/cr/{entry['change_request']}"
    assert fake_browser.wait_opened(1) == [entry["location"]]

    # With the authority taken out again, the next upload is refused again.
    app = submit_a_capture(desktop, agent, xinput, server)
    try:
        assert_refused(agent, app)
    finally:
        end(desktop, app)
    assert server.postings() == [entry]


def test_the_default_server_written_without_a_scheme_is_reached_over_https(
        desktop, agent, xinput, server, authority, fake_browser):
    """The default server is a bare host (the built-in one, or "DefaultServer" in the settings):
    the key and the picture go to it over https, never in the clear."""
    agent.reg_delete_tree(SETTINGS_ROOT)
    bare = server.server_text().removeprefix("https://")
    agent.reg_set(COMMON, "DefaultServer", "sz", bare)
    agent.reg_set(COMMON, "ServerIndex", "dword", 0)
    agent.reg_set(COMMON, "securitykey", "sz", server.key)
    before = len(server.postings())
    with trusted_root(agent, authority):
        app = Snapwick(desktop).start()
        try:
            agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
            click_icon(desktop, xinput)
            editor = app.wait_visible()
            draw_pen_stroke(agent, xinput, editor.hwnd, (100, 100), (400, 100))
            SubmitPanel(agent, xinput, editor.hwnd).submit()
            app.wait_hidden(40)
            entry = server.wait_for_posting(before, posting_done)
        finally:
            end(desktop, app)
    assert entry["outcome"] == "stored" and entry["key_ok"] is True
    assert header(entry, "Host") == f"localhost:{server.port}"
    assert fake_browser.wait_opened(1) == [entry["location"]]
