"""Snapwick on scaled displays and on displays that change while it runs: a desktop at 100, 125,
150 and 200 % (LogPixels 96, 120, 144 and 192 in a prefix of its own), the editor per-monitor
aware as the system reports it, laid out with the rules' numbers times the scale and the
pictures drawn for it, captures of the whole screen, annotations that grow with the picture's
scale, and the dialogs; screenshots of each kept as artefacts. Then a work area and a scale that
change under an open editor."""

import math

import pytest

from harness import annotate
from harness.account_server import AccountDialog
from harness.desktop import Desktop, prefix_for, state_dir
from harness.editor import (ACTUAL_SIZE, COLORS, FIT_TO_WINDOW, LOGO, REDO, SCROLL_H, SCROLL_V,
                            SURFACE, TOOL_BUTTONS, UNDO, Editor, Not, close_marker, show_marker)
from harness.faulty_server import FaultyServer, Reply
from harness.pictures import clipboard_picture
from harness.snapwick import (COMMON, SERVERS, SETTINGS_ROOT, Snapwick, end_after_test,
                              find_dialog, wait_dialog)
from harness.tray import SCREENSHOT_KEY
from harness.upload import (IDC_UPLOAD_CANCEL, SubmitPanel, upload_dialog,
                            wait_upload_dialog)
from harness.xinput import XInput

# LogPixels of each desktop and the scale of the pictures the program shows on it.
SCALES = {96: 100, 120: 125, 144: 150, 192: 200}
PER_MONITOR_AWARE = 2
WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_DPICHANGED = 0x02E0
WM_SETTINGCHANGE = 0x001A
WM_DISPLAYCHANGE = 0x007E
SPI_SETWORKAREA = 0x002F
ID_TRAY_ABOUT = 32771
IDC_TOOL_FRAME, IDC_COLORS_FRAME, IDC_SUBMIT_FRAME = 1013, 1020, 1021
IDC_RIGHT_COLUMN, IDC_BOTTOM_STRIP = 1011, 1029
IDC_PANEL_PICTURE = 1047
SUBMIT_PANEL_CONTROLS = {"Create CR": 1022, "Add to existing CR": 1023, "work order": 1024,
                         "Submit": 1025, "Save": 1027, "Email": 1059}
WHITE = 0xFFFFFF


def px(pixels, scale):
    """A length of 100 % at the scale, halves rounded up, as the program and the image
    generator make it."""
    return math.floor(pixels * scale / 100 + 0.5)


def size(rect):
    left, top, right, bottom = rect
    return right - left, bottom - top


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


@pytest.fixture(scope="module", params=sorted(SCALES), ids=lambda dpi: f"at{SCALES[dpi]}")
def scaled(request):
    """A desktop at the scale, in a prefix of its own (the session's desktop stays at 96). Its
    screen is the usual 1280 x 1024 of the tests times the scale, as a screen is that people
    run at that scale: a 2560 x 2048 screen at 200 % has the room of 1280 x 1024 at 100 %."""
    scale = SCALES[request.param]
    desktop = Desktop(width=px(1280, scale), height=px(1024, scale),
                      prefix=prefix_for("prefix-scaled"),
                      log_pixels=request.param).start()
    desktop.scale = scale
    yield desktop
    desktop.stop()


@pytest.fixture(scope="module")
def server():
    """The change-request server of the module's programs: it takes connections and answers
    what it is told (an upload that goes on while its dialog is looked at)."""
    server = FaultyServer()
    yield server
    server.stop()


@pytest.fixture
def app(scaled, server):
    agent = scaled.agent
    agent.reg_delete_tree(SETTINGS_ROOT)
    agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text())
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    instance = Snapwick(scaled).start()
    yield instance
    problems = end_after_test(instance)
    scaled.agent.reg_delete_tree(SETTINGS_ROOT)
    assert not problems, "; ".join(problems)


@pytest.fixture
def shown(scaled, app):
    """The editor with a capture of the screen, taken with the system-wide key."""
    xinput = XInput(scaled.display)
    scaled.wait_tray_icon()
    xinput.key(SCREENSHOT_KEY)
    app.wait_visible()
    return Editor(app, xinput)


def client_rect(agent, hwnd):
    """A window's client area in screen coordinates."""
    (x, y), (_, _, width, height) = agent.client_origin(hwnd)
    return x, y, x + width, y + height


def test_editor_is_per_monitor_aware_and_laid_out_for_the_scale(scaled, shown, work_dir):
    scale, agent, editor = scaled.scale, scaled.agent, shown
    dpi, awareness = agent.window_dpi(editor.hwnd)
    assert (dpi, awareness) == (scaled.log_pixels, PER_MONITOR_AWARE)

    client = client_rect(agent, editor.hwnd)
    width, height = size(client)
    column = editor.control(IDC_RIGHT_COLUMN).rect
    assert column == (client[2] - px(200, scale), client[1], client[2], client[3])
    strip = editor.control(IDC_BOTTOM_STRIP).rect
    assert size(strip) == (width - px(200, scale), px(35, scale))
    v_bar, h_bar = editor.control(SCROLL_V).rect, editor.control(SCROLL_H).rect
    assert size(editor.control(SURFACE).rect) == (
        width - px(200, scale) - size(v_bar)[0], height - px(35, scale) - size(h_bar)[1])

    # Every picture of the column at the size it is drawn for at this scale.
    expected = {LOGO: (176, 32), IDC_TOOL_FRAME: (178, 382), UNDO: (62, 31), REDO: (62, 31),
                ACTUAL_SIZE: (84, 29), FIT_TO_WINDOW: (84, 29), IDC_COLORS_FRAME: (178, 93),
                IDC_SUBMIT_FRAME: (178, 190)}
    expected.update({button: (62, 62) for button in TOOL_BUTTONS.values()})
    rects = {}
    for control_id, (w, h) in expected.items():
        rects[control_id] = editor.control(control_id).rect
        assert size(rects[control_id]) == (px(w, scale), px(h, scale)), control_id
        assert inside(rects[control_id], column), control_id
    # The column's groups stand apart; the tool buttons inside their frame, apart too.
    groups = [LOGO, IDC_TOOL_FRAME, IDC_COLORS_FRAME, ACTUAL_SIZE, FIT_TO_WINDOW,
              IDC_SUBMIT_FRAME]
    buttons = list(TOOL_BUTTONS.values()) + [UNDO, REDO]
    for ids in (groups, buttons):
        for i, a in enumerate(ids):
            for b in ids[i + 1:]:
                assert not overlap(rects[a], rects[b]), (a, b)
    for button in buttons:
        assert inside(rects[button], rects[IDC_TOOL_FRAME]), button

    # The panels show whole inside their frames: every swatch, both choices, the field and the
    # three buttons.
    colours = rects[IDC_COLORS_FRAME]
    for swatch in list(range(1035, 1047)) + [1026]:
        control = editor.panel_control(swatch)
        assert control.visible and inside(control.rect, colours), swatch
    submit = rects[IDC_SUBMIT_FRAME]
    for name, control_id in SUBMIT_PANEL_CONTROLS.items():
        control = editor.panel_control(control_id)
        assert control.visible and inside(control.rect, submit), name
    scaled.screenshot(f"scale-{scale}-editor")

    # The capture is the whole screen, whatever the scale.
    picture = clipboard_picture(agent, editor.xinput, work_dir / f"scale-{scale}-capture.bmp")
    assert picture.size == (scaled.width, scaled.height)


def ink_across(picture, x, top, bottom, colour):
    """How many pixels' worth of the colour a column of the picture holds between two rows, on
    a white background: the width of a line crossing it, smoothed edges counted by their
    share."""
    target = [(colour >> shift) & 0xFF for shift in (16, 8, 0)]
    total = 0.0
    for y in range(top, bottom):
        pixel = picture.getpixel((x, y))
        # The share of the colour in the mix of white and the colour, by the channel that
        # differs most.
        channel = max(range(3), key=lambda c: 255 - target[c])
        total += (255 - pixel[channel]) / (255 - target[channel])
    return total


def test_annotations_grow_with_the_scale_of_the_picture(scaled, shown, work_dir):
    """A highlight frame 3 pixels wide and an arrow 1.75 wide at 100 %, times the scale in the
    exported picture; measured on a white window captured with the screen."""
    scale, agent, editor = scaled.scale, scaled.agent, shown
    xinput = editor.xinput
    agent.post(editor.hwnd, WM_CLOSE)
    shown.app.wait_hidden()
    white = show_marker(agent, (50, 50, 650, 450), WHITE)
    try:
        xinput.key(SCREENSHOT_KEY)
        shown.app.wait_visible()
        editor.wait_pixels({(300, 300): WHITE}, what="the white window in the capture")
    finally:
        close_marker(agent, white)
    editor.choose_color("black")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({(101, 150): COLORS["black"]}, what="the highlight frame")
    editor.choose_tool("arrow")
    editor.drag((120, 350), (500, 350))
    editor.wait_pixels({(300, 350): COLORS["black"]}, what="the arrow's shaft")
    # A text of capitals in blue, finished by a click elsewhere with another tool.
    editor.choose_color("blue")
    editor.choose_tool("text")
    editor.drag((350, 80), (600, 200))
    surface = editor.control(SURFACE).hwnd
    annotate.wait_text_panel(agent, surface)
    xinput.type("HHHH")
    agent.wait_for(lambda: annotate.panel_edit(agent, annotate.text_panels(agent, surface)[0])
                   .title == "HHHH", what="the typed text")
    editor.choose_tool("pointer")
    editor.click((620, 420))
    agent.wait_for(lambda: not annotate.text_panels(agent, surface), what="the text committed")
    scaled.screenshot(f"scale-{scale}-annotations")
    picture = clipboard_picture(agent, xinput, work_dir / f"scale-{scale}-annotated.bmp")

    factor = scaled.log_pixels / 96
    # The export draws without smoothing: a width becomes whole pixels. The frame's top edge is
    # drawn inside the dragged rectangle from row 100 down.
    frame = ink_across(picture, 200, 90, 130, COLORS["black"])
    assert frame == pytest.approx(3 * factor, abs=0.51)
    # The arrow's head is 4 line widths wide: the rows it covers just before the tip.
    head = annotate.rows_with_colour(picture, (470, 320, 505, 380), COLORS["black"], tolerance=0)
    assert sum(1 for count in head if count) == pytest.approx(4 * 1.75 * factor, abs=2)
    # 14 points of the picture's screen: an em of 14 / 72 inch, Arial's capitals 0.716 of it.
    em = 14 * scaled.log_pixels / 72
    rows = annotate.rows_with_colour(picture, (355, 85, 595, 195), COLORS["blue"])
    capitals = sum(1 for count in rows if count)
    # Rows of the letters' full colour: the smoothed top and bottom rows do not count.
    assert 0.716 * em - 2.5 <= capitals <= 0.716 * em + 1


@pytest.fixture
def work_dir():
    folder = state_dir() / "e2e-work" / "display-scale"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def assert_children_inside(agent, dialog):
    client = client_rect(agent, dialog)
    for child in agent.windows(dialog):
        if child.visible and child.parent == dialog:
            assert inside(child.rect, client), child


def test_dialogs_show_their_pictures_whole_at_the_scale(scaled, server, shown):
    scale, agent, editor = scaled.scale, scaled.agent, shown
    agent.post(editor.hwnd, WM_COMMAND, ID_TRAY_ABOUT)
    about = wait_dialog(agent, "About Snapwick", pid=shown.app.pid)
    picture = agent.child(about.hwnd, IDC_PANEL_PICTURE)
    assert size(picture.rect) == (px(132, scale), px(258, scale))
    assert_children_inside(agent, about.hwnd)
    scaled.screenshot(f"scale-{scale}-about")
    agent.post(about.hwnd, WM_CLOSE)
    agent.wait_for(lambda: find_dialog(agent, "About Snapwick", pid=shown.app.pid) is None,
                   what="the About box to close")

    account = AccountDialog.open(shown.app, editor.xinput)
    picture = account.control(IDC_PANEL_PICTURE)
    assert size(picture.rect) == (px(420, scale), px(320, scale))
    assert client_rect(agent, account.hwnd) == picture.rect
    assert_children_inside(agent, account.hwnd)
    scaled.screenshot(f"scale-{scale}-account-server")
    agent.post(account.hwnd, WM_CLOSE)
    account.wait_closed()

    # An upload that the server holds: its dialog stays while it is looked at.
    server.then(Reply(read_nothing=True, then="hold"))
    SubmitPanel(agent, editor.xinput, editor.hwnd).submit()
    upload = wait_upload_dialog(agent, shown.app.pid)
    assert size(agent.child(upload.hwnd, IDC_PANEL_PICTURE).rect) == (px(300, scale),
                                                                      px(60, scale))
    # The Cancel button takes the size of its mask, drawn for the scale.
    assert size(agent.child(upload.hwnd, IDC_UPLOAD_CANCEL).rect) == (px(100, scale),
                                                                      px(30, scale))
    assert_children_inside(agent, upload.hwnd)
    scaled.screenshot(f"scale-{scale}-upload")
    assert upload_dialog(agent, shown.app.pid) is not None
    # Cancelled, the upload ends once the connection lets go (under Wine only then).
    editor.xinput.click(*agent.child(upload.hwnd, IDC_UPLOAD_CANCEL).center)
    server.release()
    agent.wait_for(lambda: agent.describe(upload.hwnd) is None, timeout=30,
                   what="the upload dialog to close")


@pytest.fixture
def open_editor(desktop, snapwick, xinput):
    """An editor with a capture on the session's desktop at 100 %."""
    app = snapwick().start()
    desktop.wait_tray_icon()
    xinput.key(SCREENSHOT_KEY)
    app.wait_visible()
    return Editor(app, xinput)


def test_editor_takes_the_work_area_again_when_it_changes_and_at_the_next_capture(
        desktop, open_editor, xinput):
    """Wine keeps the work area of each process apart (what one sets, another does not see), so
    a change cannot be made here for the program to find. The editor is put where it stood
    before the taskbar appeared (over the whole screen, the work area of the start); then each
    way a change reaches it must bring it back onto the work area of now: the shell's
    announcement of a new work area, a display change, and the next capture, which needs no
    announcement."""
    agent, app = desktop.agent, open_editor.app
    covering = app.editor.rect
    assert covering[:2] == (0, 0)
    whole_screen = (0, 0, desktop.width, desktop.height)
    announcements = {"work area": (WM_SETTINGCHANGE, SPI_SETWORKAREA, 0),
                     "display": (WM_DISPLAYCHANGE, 32, desktop.height << 16 | desktop.width)}
    for way in list(announcements) + ["capture"]:
        agent.move_window(app.editor.hwnd, *whole_screen)
        agent.wait_for(lambda: app.editor.rect == whole_screen, what="the editor moved away")
        if way == "capture":
            agent.post(app.editor.hwnd, WM_CLOSE)
            app.wait_hidden()
            xinput.key(SCREENSHOT_KEY)
            # Shown is enough: nothing is typed into it next. (Wine once left X's keyboard focus
            # elsewhere after this move and show, in one of five runs.)
            agent.wait_for(lambda: app.editor.visible, what="the editor shown by the capture")
        else:
            agent.send(app.editor.hwnd, *announcements[way])
        agent.wait_for(lambda: app.editor.rect == covering,
                       what=f"the editor on the work area after the {way}")
    desktop.screenshot("work-area-editor")


def test_scale_change_with_the_editor_open_keeps_items_and_history(desktop, open_editor):
    agent, editor = desktop.agent, open_editor
    black = COLORS["black"]
    editor.choose_color("black")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    editor.wait_pixels({(101, 150): black})
    editor.choose_tool("pen")
    editor.drag((100, 300), (300, 300), steps=10)
    editor.wait_pixels({(200, 300): black})
    plain = editor.pixels([(200, 330)])[0]

    # The system moves the editor onto a monitor at 150 %.
    new_dpi = 144
    agent.post(editor.hwnd, WM_DPICHANGED, new_dpi << 16 | new_dpi, 0)
    agent.wait_for(lambda: size(editor.control(TOOL_BUTTONS["pen"]).rect) == (93, 93),
                   what="the tool buttons at 150 %")
    desktop.screenshot("scale-change-editor")
    assert inside(editor.control(IDC_SUBMIT_FRAME).rect, editor.control(IDC_RIGHT_COLUMN).rect)
    # The picture and both items are where they were, in picture pixels.
    assert editor.pixels([(101, 150), (200, 300)]) == [black, black]
    # And the history goes on: the pen stroke is undone and done again.
    editor.click_control(UNDO)
    editor.wait_pixels({(200, 300): Not(black), (101, 150): black})
    editor.click_control(REDO)
    editor.wait_pixels({(200, 300): black})
    assert editor.pixels([(200, 330)])[0] == plain
