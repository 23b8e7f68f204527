"""Uploads to a server that misbehaves, through the editor's Submit button: each fault ends in the
failure box or in success as the rules say, within the timeouts, and the next upload from the
same program to the same server works. The faults come on a connection an earlier upload used and
left open, where a client that keeps connections alive between requests can go wrong.

Every fault runs here, as the user sees it; a server that reads nothing ends only by the
program's thirty-second timeout. The Win32 layer's tests (tests/win/sharing/upload_faults_test)
run the same faults, and stalls the user cancels, with short timeouts."""

import pytest

from harness.faulty_server import FaultyServer, Reply
from harness.snapwick import (COMMON, SERVERS, SETTINGS_ROOT, Snapwick, end_after_test,
                              show_editor)
from harness.upload import SubmitPanel, dismiss, failure_box, upload_dialog

LONG_PATH = "/cr/long?" + "q" * (100 * 1024)
# Connecting, sending and waiting for the answer are each bounded by thirty seconds: a fault the
# program sees at once ends well before the first of them could, a silent server after it.
QUICK_FAILURE_SECONDS = 20
TIMEOUT_FAILURE_SECONDS = 70
REFUSED = "refused"


def huge_headers() -> bytes:
    lines = [b"HTTP/1.1 302 Found", b"Location: /cr/huge"]
    size = 0
    i = 0
    while size < 1 << 20:
        line = b"X-Filler-%d: " % i + b"f" * 200
        lines.append(line)
        size += len(line) + 2
        i += 1
    return b"\r\n".join(lines + [b"Content-Length: 0", b"", b""])


# name: (the server's reply, or REFUSED for a closed port; the page the browser gets, or None
# for the failure box; the longest the upload may take)
FAULTS = {
    "connection refused": (REFUSED, None, QUICK_FAILURE_SECONDS),
    "connection reset in the middle of the body":
        (Reply(read_before=1000, answer=b"", then="reset"), None, QUICK_FAILURE_SECONDS),
    "answer before the body is read":
        (Reply(read_before=0, answer=b"HTTP/1.1 302 Found\r\nLocation: /cr/early\r\n"
                                     b"Content-Length: 0\r\n\r\n", then="close"), "/cr/early",
         QUICK_FAILURE_SECONDS),
    "refusal before the body is read":
        (Reply(read_before=0, answer=b"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n"
                                     b"Connection: close\r\n\r\n", then="close"), None,
         QUICK_FAILURE_SECONDS),
    "headers of one megabyte":
        (Reply(answer=huge_headers(), then="close"), "/cr/huge", QUICK_FAILURE_SECONDS),
    # No page of a change-request server: longer than any URL Windows takes.
    "Location of 100 KB":
        (Reply(answer=b"HTTP/1.1 302 Found\r\nLocation: " + LONG_PATH.encode()
                      + b"\r\nContent-Length: 0\r\n\r\n", then="close"), None,
         QUICK_FAILURE_SECONDS),
    "status line that is not HTTP":
        (Reply(answer=b"SNAFU 302 Found\r\nLocation: /cr/snafu\r\n\r\n", then="close"), None,
         QUICK_FAILURE_SECONDS),
    "slow trickle of the answer":
        (Reply(answer=b"HTTP/1.1 302 Found\r\nLocation: /cr/slow\r\nContent-Length: 0\r\n\r\n",
               trickle=0.03), "/cr/slow", QUICK_FAILURE_SECONDS),
    "server that reads nothing":
        (Reply(read_nothing=True, then="hold"), None, TIMEOUT_FAILURE_SECONDS),
}


@pytest.fixture(scope="module")
def server():
    server = FaultyServer()
    yield server
    server.stop()


@pytest.fixture(scope="module")
def app(desktop, server, browser):
    agent = desktop.agent
    agent.reg_delete_tree(SETTINGS_ROOT)
    agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text())
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    app = Snapwick(desktop).start()
    desktop.wait_tray_icon()
    yield app
    problems = end_after_test(app)
    agent.reg_delete_tree(SETTINGS_ROOT)
    assert not problems, "; ".join(problems)


def submit(desktop, xinput, app):
    SubmitPanel(desktop.agent, xinput, app.editor.hwnd).submit()


def upload_succeeds(desktop, xinput, app, server, browser):
    """A normal upload: the server gets the whole body, the browser its page, the editor
    hides."""
    before = len(server.requests())
    pages = len(browser.opened())
    show_editor(desktop, xinput, app)
    submit(desktop, xinput, app)
    request = server.wait_requests(before + 1)[-1]
    assert request.request_line == "POST /somepath/Korvel.php HTTP/1.1"
    assert request.whole
    assert browser.wait_opened(pages + 1)[-1] == request.page
    app.wait_hidden(15)
    return request.page


@pytest.mark.parametrize("fault", FAULTS)
def test_fault_ends_as_the_rules_say_and_the_next_upload_works(
        desktop, agent, xinput, server, browser, app, fault):
    reply, page, longest = FAULTS[fault]
    # The connection of this upload stays open for the faulty one.
    upload_succeeds(desktop, xinput, app, server, browser)

    before = len(server.requests())
    pages = len(browser.opened())
    if reply is REFUSED:
        server.refuse_connections()
    else:
        server.then(reply)
    show_editor(desktop, xinput, app)
    submit(desktop, xinput, app)
    opened = []
    if page is None:
        box = agent.wait_for(lambda: failure_box(agent, app.pid), timeout=longest,
                             what="the failure box")
        dismiss(agent, box)
        assert app.editor.visible
    else:
        app.wait_hidden(longest)
        opened = [f"http://127.0.0.1:{server.port}{page}"]
        assert browser.wait_opened(pages + 1)[-1] == opened[0]
    assert upload_dialog(agent, app.pid) is None
    if reply is REFUSED:
        assert len(server.requests()) == before
        server.accept_connections()
    else:
        server.wait_requests(before + 1)

    # The next upload works, and no other page was opened meanwhile.
    opened.append(upload_succeeds(desktop, xinput, app, server, browser))
    assert browser.opened()[pages:] == opened
