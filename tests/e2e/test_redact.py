"""The Redact tool: an opaque box in the current colour over a part of the picture. In the editor
it is an item like the others, below every other annotation; in every picture that leaves the
editor (clipboard, save, e-mail, upload) the hidden pixels are gone: the box is one flat colour,
and the export is the same as that of a capture without the hidden text."""

import io

import pytest
from PIL import Image

from harness.demo_server import DemoServer
from harness.desktop import windows_path
from harness.editor import COLORS, MARKER_COLOR, Not, capture
from harness.mail import click_email_button, mail_files, one_mail, wait_new_files
from harness.pictures import clipboard_picture
from harness.saving import save_as, wait_whole_jpeg
from harness.submitting import end, posting_done, start_with_server
from harness.upload import SubmitPanel

INDIGO = COLORS["indigo"]
INDIGO_RGB = tuple((INDIGO >> shift) & 0xFF for shift in (16, 8, 0))

# Picture coordinates (at actual size the same as the surface's and the screen's): a white
# window with black text, the redaction over the text, and a crop that cuts the redaction's right
# part off.
TEXT_WINDOW = (200, 150, 480, 250)
SECRET = "PAYROLL 4096"
REDACTION = (220, 170, 540, 230)
CROP = (180, 130, 500, 280)
# The redaction inside the exported picture, cut at the picture's right edge by the crop.
REGION = (REDACTION[0] - CROP[0], REDACTION[1] - CROP[1], CROP[2] - CROP[0],
          REDACTION[3] - CROP[1])
# JPEG's error: how far a pixel of a flat area may stray, and how far into the area the blocks
# that straddle its edge (16 x 16 with chroma halved both ways) may ring.
JPEG_TOLERANCE = 10
JPEG_EDGE = 16


# -- what leaves the editor ----------------------------------------------------------------------

@pytest.fixture
def server(work):
    server = DemoServer(work / "server")
    yield server
    server.stop()


def dark_pixels(editor, rect, step=4):
    """How many points of a grid over a surface rectangle are nearly black."""
    left, top, right, bottom = rect
    points = [(x, y) for y in range(top, bottom, step) for x in range(left, right, step)]
    return sum(1 for colour in editor.pixels(points)
               if colour is not None and all(((colour >> s) & 0xFF) < 0x60 for s in (0, 8, 16)))


def redact_and_export(desktop, agent, xinput, app, server, temp_folder, record, work, text):
    """Captures the text window holding `text`, redacts over it, crops, and sends the picture
    out through every way: {way: RGB image}."""
    window = agent.text_marker(TEXT_WINDOW[0], TEXT_WINDOW[1], TEXT_WINDOW[2] - TEXT_WINDOW[0],
                               TEXT_WINDOW[3] - TEXT_WINDOW[1], text)
    editor = capture(desktop, app, xinput)
    agent.close_window(window)
    corner = (TEXT_WINDOW[0] + 4, TEXT_WINDOW[1] + 4)
    editor.wait_pixels({corner: 0xFFFFFF}, what="the captured text window")
    # What the redaction and the crop leave of the text, away from the box's handles.
    hidden = (REDACTION[0] + 6, REDACTION[1] + 6, CROP[2], REDACTION[3] - 6)
    # The text is in the capture.
    assert (dark_pixels(editor, hidden) > 20) == bool(text)

    editor.choose_color("indigo")
    editor.choose_tool("redact")
    editor.drag(REDACTION[:2], REDACTION[2:])
    centre = ((REDACTION[0] + REDACTION[2]) // 2, (REDACTION[1] + REDACTION[3]) // 2)
    editor.wait_pixels({centre: INDIGO}, what="the redaction")
    agent.wait_for(lambda: dark_pixels(editor, hidden) == 0, what="the text hidden in the editor")
    outside = editor.pixels([(50, 50)])[0]
    editor.choose_tool("crop")
    editor.drag(CROP[:2], CROP[2:])
    editor.wait_pixels({(50, 50): Not(outside)}, what="the shade outside the crop")

    name = "text" if text else "blank"
    exports = {"clipboard": clipboard_picture(agent, xinput, work / f"{name}.bmp")}

    saved = work / f"{name}.jpg"
    save_as(agent, xinput, app.pid, windows_path(saved))
    wait_whole_jpeg(agent, saved)
    exports["save"] = Image.open(saved).convert("RGB")

    _, folder = temp_folder
    before = mail_files(folder)
    mails = len(record.calls())
    click_email_button(agent, xinput, app)
    record.wait_calls(mails + 1)
    picture, _ = one_mail(wait_new_files(agent, folder, before, 2))
    exports["e-mail"] = Image.open(folder / picture).convert("RGB")

    posted = len(server.postings())
    SubmitPanel(agent, xinput, editor.hwnd).submit()
    app.wait_hidden(15)
    entry = server.wait_for_posting(posted, posting_done)
    assert entry["outcome"] == "stored"
    stored = server.data / "cr" / str(entry["change_request"]) / "1.jpg"
    exports["upload"] = Image.open(io.BytesIO(stored.read_bytes())).convert("RGB")
    return exports


def region_pixels(image, inset=0):
    left, top, right, bottom = REGION
    return [image.getpixel((x, y)) for y in range(top + inset, bottom - inset)
            for x in range(left + inset, right - inset)]


def test_every_export_holds_a_flat_box_and_nothing_of_the_hidden_text(
        desktop, agent, xinput, server, browser, mail_settings, system_recorder, record,
        temp_folder, work):
    mail_settings.set_clients(user=None, machine=None)
    app = start_with_server(desktop, server.server_text(), server.key)
    try:
        with_text = redact_and_export(desktop, agent, xinput, app, server, temp_folder, record,
                                      work, SECRET)
        blank = redact_and_export(desktop, agent, xinput, app, server, temp_folder, record,
                                  work, "")
    finally:
        end(desktop, app)

    for way, image in with_text.items():
        exact = way == "clipboard"
        tolerance = 0 if exact else JPEG_TOLERANCE
        assert image.size == (CROP[2] - CROP[0], CROP[3] - CROP[1]), way
        # One flat colour: the current colour, within JPEG's error away from the box's edges.
        # The crop cuts the box: it reaches the picture's right edge.
        for pixel in region_pixels(image, 0 if exact else JPEG_EDGE) + [
                image.getpixel((image.width - 1, (REGION[1] + REGION[3]) // 2))]:
            assert max(abs(a - b) for a, b in zip(pixel, INDIGO_RGB)) <= tolerance, (way, pixel)
        # No trace of the text: the box, edges included, is what it is over a blank window.
        reference = region_pixels(blank[way])
        differences = [max(abs(a - b) for a, b in zip(p, q))
                       for p, q in zip(region_pixels(image), reference)]
        assert max(differences) <= tolerance, way
        assert sum(differences) / len(differences) <= (0 if exact else 1.0), way


# -- an item like the others ---------------------------------------------------------------------

@pytest.fixture
def editor(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    return capture(desktop, app, xinput)


def test_redaction_lies_under_other_items_and_is_selected_moved_resized_undone_and_deleted(
        desktop, agent, xinput, editor):
    red = COLORS["red"]
    frame = (621, 330)  # the red frame's left side, inside the redaction, off its handles
    hidden = (650, 300)  # the capture's marker, outside the frame
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((620, 320), (680, 360))
    editor.wait_pixels({frame: red}, what="the red frame")

    # The tool from the picture's context menu, like its button.
    editor.choose_color("indigo")
    editor.choose_from_context_menu("Redact", point=(200, 700))
    editor.drag((560, 280), (740, 400))
    editor.wait_pixels({hidden: INDIGO, frame: red, (735, 395): INDIGO, (745, 405): Not(INDIGO)},
                       what="the box over the capture and under the frame drawn before it")
    desktop.screenshot("redact-under-frame")

    xinput.key("ctrl+z")
    editor.wait_pixels({hidden: MARKER_COLOR, frame: red}, what="the box undone")
    xinput.key("ctrl+y")
    editor.wait_pixels({hidden: INDIGO, frame: red}, what="the box redone")

    # Anywhere on the box selects and moves it; the frame over it keeps its place and its look.
    editor.choose_tool("pointer")
    editor.drag((570, 390), (610, 430))
    editor.wait_pixels({(565, 285): Not(INDIGO), (775, 435): INDIGO, (650, 370): INDIGO,
                        frame: red},
                       what="the box moved")
    # Its bottom-right handle resizes it.
    editor.drag((780, 440), (820, 470))
    editor.wait_pixels({(815, 465): INDIGO, (605, 325): INDIGO}, what="the box resized")

    xinput.key("ctrl+d")
    editor.wait_pixels({(650, 370): MARKER_COLOR, (815, 465): Not(INDIGO), frame: red},
                       what="the box deleted")
