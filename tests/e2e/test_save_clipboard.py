"""The composed picture leaves the editor: saved as JPEG or PNG through the save dialog, copied
to the clipboard."""

import pytest
from PIL import Image

from harness import jpeg
from harness.desktop import windows_path
from harness.editor import COLORS, Not, capture
from harness.pictures import clipboard_picture
from harness.saving import (IDCANCEL, IDOK, IDYES, WM_COMMAND, file_name_field, open_save_dialog,
                            save_as, unwritable_folder, wait_replace_question, wait_save_error,
                            wait_whole_jpeg, wait_whole_png)
from harness.snapwick import dialog_texts, find_dialog


@pytest.fixture
def editor(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    editor = capture(desktop, app, xinput)
    # A cropped picture with a red frame inside it.
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((150, 150), (250, 220))
    editor.wait_pixels({(151, 180): COLORS["red"]}, what="the red frame")
    outside = editor.pixels([(50, 50)])[0]
    editor.choose_tool("crop")
    editor.drag((100, 100), (300, 250))
    editor.wait_pixels({(50, 50): Not(outside)}, what="the shade outside the crop")
    return editor


def save(agent, xinput, editor, path, file_type=None):
    return save_as(agent, xinput, editor.app.pid, path, file_type)


JPEG_TYPE, PNG_TYPE = 0, 1

# The type chosen in the dialog, the name typed, the file that must appear and its format: the
# extension typed decides, else the chosen type, whose extension the dialog adds.
SAVED_TYPES = [
    (PNG_TYPE, "typed-plain", "typed-plain.png", "PNG"),
    (JPEG_TYPE, "typed-png.png", "typed-png.png", "PNG"),
    (PNG_TYPE, "typed-jpg.jpg", "typed-jpg.jpg", "JPEG"),
    (None, "default-type", "default-type.jpg", "JPEG"),
]


def test_the_type_chosen_or_the_extension_typed_decides_the_format(desktop, agent, xinput,
                                                                      editor, work):
    expected = clipboard_picture(agent, xinput, work / "expected.bmp")
    assert expected.size == (200, 150)
    for done, (file_type, typed, name, image_format) in enumerate(SAVED_TYPES, 1):
        dialog = save(agent, xinput, editor, windows_path(work / typed), file_type)
        if file_type is not None:
            assert dialog.file_type == ("PNG (*.png)", "JPEG (*.jpg)")[file_type == JPEG_TYPE]
        saved = work / name
        if image_format == "PNG":
            data = wait_whole_png(agent, saved)
            # Lossless and 24-bit: 8-bit red, green and blue, no alpha (colour type 2).
            assert data[12:16] == b"IHDR" and data[24:26] == b"\x08\x02", typed
            with Image.open(saved) as image:
                assert image.format == "PNG" and image.mode == "RGB", typed
                assert list(image.getdata()) == list(expected.getdata()), typed
        else:
            wait_whole_jpeg(agent, saved)
            with Image.open(saved) as image:
                assert image.format == "JPEG" and image.size == expected.size, typed
        # One file per save, under the name expected and no other.
        assert {p.name for p in work.iterdir() if p.suffix != ".bmp"} == {
            case[2] for case in SAVED_TYPES[:done]}, typed
    assert find_dialog(agent, "Error") is None


def test_ctrl_s_saves_the_cropped_picture_with_jpg_added(desktop, agent, xinput, editor, work):
    save(agent, xinput, editor, windows_path(work / "shot"))
    saved = work / "shot.jpg"
    wait_whole_jpeg(agent, saved)
    with Image.open(saved) as image:
        assert image.format == "JPEG"
        assert image.size == (200, 150)
        assert jpeg.written_as(image)["quality"] == (90, 90)
        red = image.convert("RGB").getpixel((51, 80))  # the frame's left side at picture x 151
        assert red[0] > 180 and red[1] < 80 and red[2] < 80
    assert find_dialog(agent, "Error") is None


def test_replacing_an_existing_file_asks_first_and_then_writes_the_picture_whole(
        desktop, agent, xinput, editor, work):
    # The same picture saved to a new file first: the replaced file must become exactly this.
    fresh = work / "fresh.jpg"
    save(agent, xinput, editor, fresh)
    picture = wait_whole_jpeg(agent, fresh)

    # A much larger old picture: not one of its bytes may survive past the new picture's end.
    target = work / "existing.jpg"
    old = b"\xff\xd8" + bytes(range(256)) * 8192 + b"\xff\xd9"
    assert len(old) > 10 * len(picture)
    target.write_bytes(old)
    dialog = save(agent, xinput, editor, target)
    confirm = wait_replace_question(agent, editor.app.pid, dialog.hwnd)
    assert target.read_bytes() == old
    agent.post(confirm.hwnd, WM_COMMAND, IDYES)
    # The system's replace may move the old file aside before the new one takes its name, so the
    # name can be missing for a moment: that is "not replaced yet", not a failure.
    def replaced():
        try:
            return target.read_bytes() == picture
        except FileNotFoundError:
            return False

    agent.wait_for(replaced, what="the file to be replaced")
    assert not any(p.name.startswith("~snapwick-") for p in work.iterdir())


def test_cancel_writes_nothing(desktop, agent, xinput, editor, work):
    never = work / "never"
    never.mkdir()
    dialog = open_save_dialog(agent, xinput, editor.app.pid)
    agent.set_text(file_name_field(agent, dialog).hwnd, windows_path(never / "shot"))
    agent.post(dialog.hwnd, WM_COMMAND, IDCANCEL)
    agent.wait_for(lambda: find_dialog(agent, "Save As") is None, what="the dialog to close")
    # A save the program handles after the cancelled one arrives; nothing of the first did.
    later = work / "later.jpg"
    save(agent, xinput, editor, later)
    wait_whole_jpeg(agent, later)
    assert list(never.iterdir()) == []


def test_a_path_that_cannot_be_written_gives_the_error_box(desktop, agent, xinput, editor, work):
    with unwritable_folder(work / "read-only") as folder:
        target = folder / "shot.jpg"
        save(agent, xinput, editor, target)
        box = wait_save_error(agent, editor.app.pid)
        assert any("shot.jpg" in text for text in dialog_texts(agent, box.hwnd))
        desktop.screenshot("save-error")
        agent.post(box.hwnd, WM_COMMAND, IDOK)
        assert not target.exists()
    assert editor.app.running()


def test_ctrl_c_puts_the_composed_picture_on_the_clipboard(desktop, agent, xinput, editor,
                                                            work):
    agent.call("clipboard_clear")
    xinput.key("ctrl+c")
    target = work / "clipboard.bmp"
    words = agent.wait_for(lambda: (lambda w: w if w[0] != "none" else None)(
        agent.call("clipboard_bitmap", windows_path(target))), what="a bitmap on the clipboard")
    assert (int(words[0]), int(words[1])) == (200, 150)
    with Image.open(target) as image:
        pixel = image.convert("RGB").getpixel((51, 80))
        assert pixel == tuple((COLORS["red"] >> s) & 0xFF for s in (16, 8, 0))


CF_BITMAP, CF_DIB, CF_DIBV5 = 2, 8, 17


def clipboard_formats(agent):
    return [int(word) for word in agent.call("clipboard_formats")]


def read_clipboard(agent, name, path):
    """The clipboard's data of the format as a file (see the agent); its size, or None."""
    words = agent.call("clipboard_data", name, windows_path(path))
    return None if words[0] == "none" else int(words[0])


def check_clipboard_formats(agent, work, expected):
    """Every picture format a pasting program may ask for holds the picture, opaque."""
    dib = work / "clipboard-dib.bmp"
    assert read_clipboard(agent, "dib", dib) is not None
    with Image.open(dib) as image:
        assert image.mode == "RGB", "the classic bitmap has no alpha to misread"
        assert list(image.getdata()) == list(expected.getdata())
    v5 = work / "clipboard-dibv5.bmp"
    assert read_clipboard(agent, "dibv5", v5) is not None
    with Image.open(v5) as image:
        assert image.mode == "RGBA" and image.size == expected.size
        assert set(image.getdata(band=3)) == {255}, "every pixel opaque"
        assert list(image.convert("RGB").getdata()) == list(expected.getdata())
    png = work / "clipboard.png"
    size = read_clipboard(agent, "png", png)
    data = png.read_bytes()
    # Exactly the PNG's bytes: nothing after its end chunk.
    assert size == len(data) and data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND"
    with Image.open(png) as image:
        assert image.mode == "RGB"
        assert list(image.getdata()) == list(expected.getdata())


def test_ctrl_c_offers_the_picture_as_bitmap_dib_dibv5_and_png(desktop, agent, xinput, editor,
                                                               work):
    expected = clipboard_picture(agent, xinput, work / "clipboard.bmp")
    assert expected.size == (200, 150)
    assert expected.getpixel((51, 80)) == tuple((COLORS["red"] >> s) & 0xFF for s in (16, 8, 0))
    formats = clipboard_formats(agent)
    assert formats[:3] == [CF_BITMAP, CF_DIBV5, CF_DIB] and len(formats) >= 4
    check_clipboard_formats(agent, work, expected)


def test_the_copied_picture_outlives_the_program(desktop, agent, xinput, editor, work):
    # Copied and not pasted: the program still owes every format when it ends.
    agent.call("clipboard_clear")
    xinput.key("ctrl+c")
    agent.wait_for(lambda: CF_DIB in clipboard_formats(agent), what="the picture's formats")
    editor.app.quit(30)
    expected_path = work / "after.bmp"
    assert agent.call("clipboard_bitmap", windows_path(expected_path))[:2] == ["200", "150"]
    with Image.open(expected_path) as image:
        expected = image.convert("RGB")
    assert expected.getpixel((51, 80)) == tuple((COLORS["red"] >> s) & 0xFF for s in (16, 8, 0))
    check_clipboard_formats(agent, work, expected)


WM_RENDERFORMAT, WM_DESTROYCLIPBOARD = 0x0305, 0x0307


def test_foreign_render_and_destroy_messages_leave_the_next_paste_intact(desktop, agent, xinput,
                                                                         editor, work):
    # Copied and not pasted: every format is still owed.
    agent.call("clipboard_clear")
    xinput.key("ctrl+c")
    agent.wait_for(lambda: CF_DIB in clipboard_formats(agent), what="the picture's formats")
    owner = int(agent.call("clipboard_owner")[0])
    assert owner != 0
    # Another program asks for formats outside a paste and says the clipboard was emptied;
    # sent, so each is handled when the call returns.
    for message, wparam in [(WM_RENDERFORMAT, CF_BITMAP), (WM_RENDERFORMAT, CF_DIB),
                            (WM_RENDERFORMAT, CF_DIBV5), (WM_DESTROYCLIPBOARD, 0)]:
        agent.send(owner, message, wparam)
    # The emptying message may set off work of its own, posted: a click handled afterwards on the
    # editor's thread, which is the owner's, comes after it.
    editor.anchor("pointer")
    assert int(agent.call("clipboard_owner")[0]) == owner
    # The next paste gets the picture in every format.
    target = work / "pasted.bmp"
    assert agent.call("clipboard_bitmap", windows_path(target))[:2] == ["200", "150"]
    with Image.open(target) as image:
        expected = image.convert("RGB")
    assert expected.getpixel((51, 80)) == tuple((COLORS["red"] >> s) & 0xFF for s in (16, 8, 0))
    check_clipboard_formats(agent, work, expected)
