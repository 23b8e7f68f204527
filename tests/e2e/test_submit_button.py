"""The Submit button, one of the program's bitmap buttons: the pictures it shows under the mouse
(hover, pressed, and the normal one again while a held press is off it), a press dragged off it
and released elsewhere, which must not upload the screenshot, and Submit of a picture cropped to
nothing, which ends in the "Transfer failed" box with nothing sent."""

import io
import shutil

import pytest
from PIL import Image

from harness.demo_server import DemoServer
from harness.editor import UNDO, Editor
from harness.pictures import Pictures
from harness.submitting import end, posting_done, start_with_server
from harness.tray import click_icon, point_at
from harness.upload import IDC_BTN_SUBMIT, SubmitPanel, dismiss, failure_box

IDB_SUBMIT_PRESSED = 241
IDB_SUBMIT = 242  # also its hover and disabled picture


@pytest.fixture(scope="module")
def work_dir(desktop):
    path = desktop.work_root / "submit-button"
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


@pytest.fixture(scope="module")
def server(work_dir):
    server = DemoServer(work_dir / "server")
    yield server
    server.stop()


@pytest.fixture
def app(desktop, agent, xinput, server, fake_browser):
    app = start_with_server(desktop, server.server_text(), server.key)
    yield app
    end(desktop, app)


def capture(desktop, xinput, app):
    click_icon(desktop, xinput)
    return app.wait_visible()


def test_a_press_dragged_off_submit_uploads_nothing_and_the_picture_follows_the_pointer(
        desktop, agent, xinput, server, fake_browser, app, work_dir, programs):
    editor = capture(desktop, xinput, app)
    panel = SubmitPanel(agent, xinput, editor.hwnd)
    button = panel.control(IDC_BTN_SUBMIT)
    pictures = Pictures(agent, programs.snapwick, work_dir / "pictures")
    off = (button.rect[0] - 25, button.center[1])
    assert pictures.shows(button.rect, IDB_SUBMIT)
    before = len(server.postings())

    point_at(desktop, xinput, button.center)
    pictures.wait_shows(button.rect, IDB_SUBMIT, "the hover picture")
    xinput.press()
    pictures.wait_shows(button.rect, IDB_SUBMIT_PRESSED, "the pressed picture")
    # While the press is held the picture follows the pointer: off, back on, and off again.
    point_at(desktop, xinput, off)
    pictures.wait_shows(button.rect, IDB_SUBMIT, "the normal picture with the pointer off")
    point_at(desktop, xinput, button.center)
    pictures.wait_shows(button.rect, IDB_SUBMIT_PRESSED, "the pressed picture once back")
    point_at(desktop, xinput, off)
    pictures.wait_shows(button.rect, IDB_SUBMIT, "the normal picture off again")
    desktop.screenshot("submit-pressed-off")
    xinput.release()

    # A real click afterwards uploads: it is the only posting the server gets.
    panel.submit()
    app.wait_hidden(15)
    entry = server.wait_for_posting(before, posting_done)
    assert entry["outcome"] == "stored"
    assert fake_browser.wait_opened(1) == [entry["location"]]
    assert len(server.postings()) == before + 1


def test_submit_of_a_picture_cropped_to_nothing_fails_and_sends_nothing(
        desktop, agent, xinput, server, fake_browser, app):
    editor = Editor(app, xinput)
    capture(desktop, xinput, app)
    # A crop drawn sideways along one row: no height, nothing left of the picture.
    editor.choose_tool("crop")
    editor.drag((100, 300), (400, 300))
    before = len(server.postings())
    panel = SubmitPanel(agent, xinput, editor.hwnd)
    panel.submit()
    box = agent.wait_for(lambda: failure_box(agent, app.pid), timeout=15,
                         what='the "Transfer failed" box')
    desktop.screenshot("submit-cropped-to-nothing")
    dismiss(agent, box)
    assert app.editor.visible

    # Without the crop the same Submit uploads the whole picture, the only posting since.
    editor.click_control(UNDO)
    panel.submit()
    app.wait_hidden(15)
    entry = server.wait_for_posting(before, posting_done)
    assert entry["outcome"] == "stored"
    picture = (server.data / "cr" / str(entry["change_request"]) / "1.jpg").read_bytes()
    assert Image.open(io.BytesIO(picture)).size == (desktop.width, desktop.height)
    assert len(server.postings()) == before + 1
    assert fake_browser.wait_opened(1) == [entry["location"]]
