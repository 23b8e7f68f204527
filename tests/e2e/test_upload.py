"""Uploading a capture to the change-request server: the submit panel, the upload dialog, what
the server receives (parsed by the demonstration server with python3-multipart) and what the
user sees afterwards: the change request's page in the browser and the editor gone, or the
failure box, or nothing after a cancel."""

import io
import re
import shutil
import time
import warnings

import pytest
from PIL import Image

from harness import jpeg, menus
from harness.account_server import home_page, open_home_page
from harness.agent import HarnessRetryWarning
from harness.demo_server import DemoServer, free_port, header, masked, snapwick_body
from harness.pictures import clipboard_picture
from harness.snapwick import (COMMON, SERVERS, SETTINGS_KEY, WM_ENDSESSION, WM_QUERYENDSESSION,
                              show_editor)
from harness.submitting import end, posting_done, start_with_server
from harness.tray import choose_from_tray_menu
from harness.upload import (IDC_RADIO_ADD_TO_CR, IDC_RADIO_CREATE_CR, IDC_SURFACE,
                            IDC_UPLOAD_CANCEL, IDC_UPLOAD_PROGRESS, IDC_UPLOAD_TARGET,
                            IDC_WORK_ORDER, PBM_GETPOS, WM_COMMAND, SubmitPanel, busy_screen,
                            dismiss, draw_pen_stroke, failure_box, shows_text, upload_dialog,
                            wait_upload_dialog)

BOUNDARY_HEADER = re.compile(r"multipart/form-data; boundary=([0-9a-f]{32})")
SCREEN_SIZE = (1280, 1024)
# How long a stalled server reads nothing; under Wine a cancelled upload lets go only then.
STALL_SECONDS = 10


# -- set-up -------------------------------------------------------------------------------------

@pytest.fixture(scope="module")
def work_dir(desktop):
    path = desktop.work_root / "upload"
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


@pytest.fixture(scope="module")
def server(work_dir):
    # Small socket buffers: a stalled server then holds Snapwick inside the picture's blocks.
    server = DemoServer(work_dir / "server", "--small-buffers")
    yield server
    server.stop()


def capture_busy_screen(desktop, xinput, app, work_dir, attempts=3):
    """A capture of a screen full of text, checked in the editor: Notepad may be repainting the
    moment the screen is taken (it erases before it draws), and a capture of its blank page is
    too plain for the tests that need a large picture. Such a capture is taken again, and the
    test's output says so."""
    with busy_screen(desktop.agent, work_dir):
        for attempt in range(1, attempts + 1):
            editor = show_editor(desktop, xinput, app)
            agent = desktop.agent
            (left, top), (_, _, width, height) = agent.client_origin(
                agent.child(editor.hwnd, IDC_SURFACE).hwnd)
            try:
                agent.wait_for(lambda: shows_text(agent, left, top, min(width, 1000),
                                                  min(height, 900)),
                               what="the busy screen's text in the editor")
                return editor
            except TimeoutError:
                pass
            warnings.warn(f"capture {attempt} of {attempts} caught Notepad without its text; "
                          "capturing again", HarnessRetryWarning)
    raise AssertionError("no capture showed the busy screen's text")


def wait_failure_box(agent, app, timeout=15):
    return agent.wait_for(lambda: failure_box(agent, app.pid), timeout=timeout,
                          what="the failure box")


def assert_no_page_and_no_box(agent, xinput, app, browser):
    """The editor is shown and takes input, and no page was opened: a click on its logo, which
    it handles after everything before, opens the home page and nothing else is asked for."""
    assert open_home_page(agent, xinput, app, browser) == [home_page()]
    assert failure_box(agent, app.pid) is None
    assert app.editor.visible and app.editor.enabled


def stored_picture(server, entry) -> bytes:
    """The picture as the server's multipart parser took it out of the body."""
    return (server.data / "cr" / str(entry["change_request"]) / "1.jpg").read_bytes()


# -- with one running Snapwick --------------------------------------------------------------------

class TestWithOneSnapwick:
    @pytest.fixture(scope="class")
    def app(self, desktop, server, browser):
        app = start_with_server(desktop, server.server_text(), server.key)
        yield app
        end(desktop, app)

    @pytest.fixture(autouse=True)
    def fresh_state(self, agent, server, browser, app):
        server.control(mode="normal")
        browser.clear()
        yield
        # Whatever a failed check left open goes away, so the next check starts clean.
        dialog = upload_dialog(agent, app.pid)
        if dialog is not None:
            agent.post(dialog.hwnd, WM_COMMAND, IDC_UPLOAD_CANCEL)
            agent.wait_for(lambda: upload_dialog(agent, app.pid) is None, timeout=40,
                           what="the upload dialog to close")
        box = failure_box(agent, app.pid)
        if box is not None:
            dismiss(agent, box)

    def test_submit_posts_the_annotated_capture_and_opens_its_change_request(
            self, desktop, agent, xinput, server, browser, app, work_dir):
        editor = show_editor(desktop, xinput, app)
        draw_pen_stroke(agent, xinput, editor.hwnd, (100, 100), (400, 100))
        # The composed picture in exact colours, to hold the JPEG against.
        composed = clipboard_picture(agent, xinput, work_dir / "composed.bmp")
        before = len(server.postings())
        SubmitPanel(agent, xinput, editor.hwnd).submit()
        app.wait_hidden(15)
        entry = server.wait_for_posting(before, posting_done)
        assert entry["outcome"] == "stored"

        # The posting URL built from "127.0.0.1:PORT/somepath": the port as written, the page
        # added to the path.
        assert entry["path"] == "/somepath/Korvel.php"
        assert header(entry, "Host") == f"127.0.0.1:{server.port}"
        assert header(entry, "User-Agent") == "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"
        assert header(entry, "Expect") == "100-continue"
        boundary = BOUNDARY_HEADER.fullmatch(header(entry, "Content-Type"))
        assert boundary, header(entry, "Content-Type")
        assert int(header(entry, "Content-Length")) == entry["body_bytes"]

        assert entry["key_ok"] is True
        assert entry["fields"] == {"workorder_id": "0"}
        assert [(f["field"], f["filename"], f["complete"]) for f in entry["files"]] == [
            ("file", "Glimmora.jpg", True)]

        # Byte for byte the body of the three fields around the picture the parser found.
        # (Only masked bodies may appear in an assertion's explanation: the key is a secret.)
        picture = stored_picture(server, entry)
        expected = masked(snapwick_body(server.key, "0", picture, boundary.group(1)))
        assert server.saved_body(entry) == expected

        # The picture is the whole screen as a baseline JFIF at quality 90 with chroma halved both
        # ways, its pixels those of the composed picture within JPEG's error, the stroke on it.
        image = Image.open(io.BytesIO(picture))
        assert (image.format, image.size) == ("JPEG", SCREEN_SIZE)
        assert jpeg.written_as(image) == {
            "format": "JPEG", "jfif": True, "progressive": False, "quality": (90, 90),
            "tables": 2, "sampling": "4:2:0"}
        error = jpeg.mean_error(image, composed)
        assert max(error) <= 2.0, error
        rgb = image.convert("RGB")
        background = rgb.getpixel((250, 160))
        stroke = [rgb.getpixel((x, y)) for x in range(150, 350, 10) for y in (99, 100, 101)]
        assert max(sum(abs(a - b) for a, b in zip(p, background)) for p in stroke) > 120

        # The change request's page, as the server named it, opened in the browser.
        assert entry["location"] == f"http://127.0.0.1:{server.port}/cr/{entry['change_request']}"
        assert browser.wait_opened(1) == [entry["location"]]
        assert failure_box(agent, app.pid) is None
        desktop.screenshot("upload-done")

    def test_ctrl_o_submits_like_the_button(self, desktop, agent, xinput, server, browser, app):
        show_editor(desktop, xinput, app)
        before = len(server.postings())
        xinput.key("ctrl+o")
        app.wait_hidden(15)
        entry = server.wait_for_posting(before, posting_done)
        assert (entry["outcome"], entry["key_ok"]) == ("stored", True)
        assert browser.wait_opened(1) == [entry["location"]]

    @pytest.mark.parametrize("status, location, page", [
        pytest.param(200, "http://127.0.0.1:{port}/cr/5", "http://127.0.0.1:{port}/cr/5",
                     id="200 with Location"),
        pytest.param(302, "/cr/77", "http://127.0.0.1:{port}/cr/77", id="302 relative"),
        pytest.param(200, None, None, id="200 without Location"),
        pytest.param(301, "http://127.0.0.1:{port}/cr/5", None, id="301"),
        pytest.param(303, "http://127.0.0.1:{port}/cr/5", None, id="303"),
        pytest.param(404, "http://127.0.0.1:{port}/cr/5", None, id="404"),
        pytest.param(302, "C:\\windows\\system32\\notepad.exe", None, id="local program"),
    ])
    def test_answer_decides_between_page_and_failure(
            self, desktop, agent, xinput, server, browser, app, status, location, page):
        port = server.port
        editor = app.editor if app.editor.visible else show_editor(desktop, xinput, app)
        server.control(mode="answer", status=status,
                       location=location.format(port=port) if location else None, once=True)
        before = len(server.postings())
        processes_before = {w.pid for w in agent.windows()}
        SubmitPanel(agent, xinput, editor.hwnd).submit()

        if page is not None:
            app.wait_hidden(15)
            assert browser.wait_opened(1) == [page.format(port=port)]
            assert failure_box(agent, app.pid) is None
            return

        box = wait_failure_box(agent, app)
        # The box belongs to the editor, which it keeps disabled while it is up.
        assert not app.editor.enabled
        desktop.screenshot(f"upload-failed-{status}")
        dismiss(agent, box)
        assert server.wait_for_posting(before, posting_done)["status"] == status
        assert_no_page_and_no_box(agent, xinput, app, browser)
        # Nothing else was started either (a program named by the answer above all).
        assert {w.pid for w in agent.windows()} - processes_before == set()

    def test_submit_panel_choices_decide_the_work_order(
            self, desktop, agent, xinput, server, browser, app):
        def submit_and_read_work_order(panel):
            server.control(mode="answer", status=302, location="/cr/1", once=True)
            before = len(server.postings())
            panel.submit()
            app.wait_hidden(15)
            browser.wait_opened(1)
            browser.clear()
            return server.wait_for_posting(before, posting_done)["fields"]["workorder_id"]

        # A fresh capture: "Create CR" with an empty, enabled field.
        panel = SubmitPanel(agent, xinput, show_editor(desktop, xinput, app).hwnd)
        assert panel.state() == (True, False, "", True)
        # A click into the field chooses "Add to existing CR".
        panel.click(IDC_WORK_ORDER)
        assert panel.state() == (False, True, "", True)
        # "Create CR" with a number typed: the number stays out, a new request is asked for.
        panel.type_work_order("123")
        panel.click(IDC_RADIO_CREATE_CR)
        assert panel.state() == (True, False, "123", False)
        # The disabled field takes no clicks: the choice stays.
        panel.click(IDC_WORK_ORDER)
        assert panel.state() == (True, False, "123", False)
        assert submit_and_read_work_order(panel) == "0"

        # A new capture empties the field and checks "Create CR"; the field stays disabled.
        panel = SubmitPanel(agent, xinput, show_editor(desktop, xinput, app).hwnd)
        assert panel.state() == (True, False, "", False)
        # "Add to existing CR" with an empty field asks for a new request too.
        panel.click(IDC_RADIO_ADD_TO_CR)
        assert panel.state() == (False, True, "", True)
        assert submit_and_read_work_order(panel) == "0"

        # A number between blanks goes out as typed.
        panel = SubmitPanel(agent, xinput, show_editor(desktop, xinput, app).hwnd)
        assert panel.state() == (True, False, "", True)
        panel.type_work_order(" 42 ")
        assert panel.state() == (False, True, " 42 ", True)
        assert submit_and_read_work_order(panel) == " 42 "


# -- each with a Snapwick of its own ---------------------------------------------------------------
#
# Checks that end the program, use another server, or leave a request unfinished. Wine's WinINet
# puts a connection whose request was closed half-sent back into its keep-alive pool when the
# connection had served an earlier request, and the next upload of that process to the same
# server within a minute goes out on it, into the old request's body (Windows closes such a
# connection). So an upload that is cancelled or never answered gets a Snapwick of its own.

@pytest.fixture
def own_snapwick(desktop, browser):
    browser.clear()
    apps = []

    def start(server_text, key):
        app = start_with_server(desktop, server_text, key)
        apps.append(app)
        return app

    yield start
    for app in apps:
        end(desktop, app)


def test_refused_connection_fails(desktop, agent, xinput, browser, own_snapwick):
    app = own_snapwick(f"127.0.0.1:{free_port()}/somepath", "any-key")
    editor = show_editor(desktop, xinput, app)
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    dismiss(agent, wait_failure_box(agent, app))
    assert_no_page_and_no_box(agent, xinput, app, browser)


@pytest.mark.parametrize("how", ["tray menu Exit", "quit request", "end of session"])
def test_ending_the_program_during_a_stalled_upload_ends_it_normally(
        desktop, agent, xinput, server, browser, own_snapwick, work_dir, how):
    app = own_snapwick(server.server_text(), server.key)
    editor = capture_busy_screen(desktop, xinput, app, work_dir)
    # The server reads nothing until the quit has been taken, however slow the machine.
    server.control(mode="stall", after_bytes=2000, seconds=120, once=True)
    before = len(server.postings())
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    dialog = wait_upload_dialog(agent, app.pid)
    server.wait_for_posting(before, lambda e: e.get("outcome") == "stalled")
    # Gone, to see them written again at the end.
    agent.reg_delete_tree(SETTINGS_KEY)

    if how == "tray menu Exit":
        choose_from_tray_menu(desktop, xinput, "Exit")
    elif how == "quit request":
        app.post_quit_request()
    else:
        assert agent.send(editor.hwnd, WM_QUERYENDSESSION) == 1
        agent.send(editor.hwnd, WM_ENDSESSION, 1)

    # The quit ends the dialog's modal run, and the upload is cancelled before it is waited for.
    # Where closing the connection ends a blocked send, the program ends now; under Wine the
    # send ends when the server reads again, which it does once the dialog is gone.
    agent.wait_for(lambda: agent.describe(dialog.hwnd) is None, timeout=30,
                   what="the upload dialog to close")
    server.release()
    assert app.wait_exit(30) == 0
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 1)
    assert agent.reg_get(SERVERS, "ServerURL_1") == ("sz", server.server_text())
    assert agent.reg_get(COMMON, "securitykey")[0] == "binary"
    desktop.wait_tray_only_the_agent()
    assert browser.opened() == []
    assert server.wait_for_posting(before, posting_done)["outcome"] != "stored"


def test_cancel_during_a_stalled_upload_ends_it_quietly(
        desktop, agent, xinput, server, browser, own_snapwick, work_dir):
    app = own_snapwick(server.server_text(), server.key)
    editor = capture_busy_screen(desktop, xinput, app, work_dir)
    # The server reads the start of the body, then nothing for a while: long enough for the keys
    # and clicks below on a busy machine.
    server.control(mode="stall", after_bytes=2000, seconds=STALL_SECONDS, once=True)
    before = len(server.postings())
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    dialog = wait_upload_dialog(agent, app.pid)
    server.wait_for_posting(before, lambda e: e.get("outcome") == "stalled")

    # Where the picture goes, as the user entered the server.
    target = agent.child(dialog.hwnd, IDC_UPLOAD_TARGET).title
    assert target == "Uploading to: " + server.server_text()
    # The dialog is modal over the editor.
    assert not app.editor.enabled
    progress = agent.send(agent.child(dialog.hwnd, IDC_UPLOAD_PROGRESS).hwnd, PBM_GETPOS)
    assert 0 <= progress < 100
    desktop.screenshot("upload-stalled")

    # Enter, Escape and the close box do not end it, as seen once the dialog has handled the
    # input that follows them.
    xinput.key("Return")
    xinput.key("Escape")
    left, top, right, _ = dialog.rect
    xinput.click(right - 12, top + 11)
    menus.system_menu_anchor(agent, xinput)
    assert agent.describe(dialog.hwnd) is not None

    xinput.click(*agent.child(dialog.hwnd, IDC_UPLOAD_CANCEL).center)
    # Where closing the connection ends a blocked send, at once; under Wine when the server
    # reads again (after the stall, well before the thirty seconds of the send's timeout).
    agent.wait_for(lambda: agent.describe(dialog.hwnd) is None, timeout=STALL_SECONDS + 20,
                   what="the dialog to close")
    assert_no_page_and_no_box(agent, xinput, app, browser)

    entry = server.wait_for_posting(before, posting_done)
    assert entry["content_length"] > 200_000, "too plain a capture to outgrow the buffers"
    assert entry["outcome"] == "body cut short"
    assert entry["body_bytes"] < entry["content_length"]
    boundary = BOUNDARY_HEADER.fullmatch(header(entry, "Content-Type")).group(1)
    assert f"--{boundary}--".encode() not in server.saved_body(entry)


def test_server_that_never_answers_fails_within_the_timeout(
        desktop, agent, xinput, server, browser, own_snapwick):
    app = own_snapwick(server.server_text(), server.key)
    editor = show_editor(desktop, xinput, app)
    server.control(mode="hang", seconds=60, once=True)
    before = len(server.postings())
    started = time.monotonic()
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    server.wait_for_posting(before, lambda e: e.get("outcome") == "no answer")
    # Thirty seconds for the answer once the body is out, then the failure (the wait's bound
    # leaves a busy machine room; a failure before the timeout would come too early).
    box = wait_failure_box(agent, app, timeout=50)
    assert time.monotonic() - started > 25
    dismiss(agent, box)
    assert_no_page_and_no_box(agent, xinput, app, browser)
