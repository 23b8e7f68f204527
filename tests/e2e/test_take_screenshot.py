"""Taking a screenshot with a running Snapwick: the icon menu's "Take a screenshot" and the
system-wide key (Ctrl+Print Screen) each capture the screen anew while the editor is hidden;
while the editor is shown, asking again takes no capture, keeps the annotations and brings a
minimised editor back; the keys (that one and Ctrl+Shift+Print Screen, which captures a part)
take no other combination from other programs, and when another program holds one Snapwick says
so and the icon's way still works; and the icon comes back when the shell restarts."""

import pytest

from harness.editor import UNDO, Editor
from harness.pictures import clipboard_picture, rgb
from harness.tray import (CAPTURE_A_PART, MOD_CONTROL, MOD_SHIFT, PART_HOT_KEY, SC_MINIMIZE,
                          SCREENSHOT_HOT_KEY, TRAY_ICON_ID, WM_SYSCOMMAND, centre,
                          choose_from_tray_menu, minimized, picture_at, take_screenshot,
                          with_marker)

FIRST = (600, 300, 700, 380)
FIRST_COLOUR = 0x33CC99
SECOND = (200, 500, 300, 580)
SECOND_COLOUR = 0xCC3366
HIGHLIGHT_RED = 0xFF000A
HWND_BROADCAST = 0xFFFF
AGENT_HOT_KEY_ID = 7
KEY_TAKEN = ("Another program uses Ctrl+Print Screen, so that key does not take screenshots with "
             "Snapwick. Click this icon to take one.")
PART_KEY_TAKEN = ("Another program uses Ctrl+Shift+Print Screen, so that key does not capture a "
                  "part of the screen with Snapwick. Use \"Capture a part...\" in this icon's menu "
                  "instead.")
PART_CHOOSER_CLASS = "SnapwickPartChooser"


@pytest.fixture
def app(desktop, agent, snapwick):
    app = snapwick().start()
    agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    return app


@pytest.mark.parametrize("way", ["menu", "key"])
def test_each_way_takes_a_new_capture_while_the_editor_is_hidden(desktop, agent, xinput, app,
                                                                 way):
    work = desktop.work_root / "take-screenshot"
    work.mkdir(parents=True, exist_ok=True)
    with with_marker(agent, FIRST, FIRST_COLOUR):
        take_screenshot(desktop, xinput, way)
        app.wait_visible()
    first = clipboard_picture(agent, xinput, work / f"first-{way}.bmp")
    assert first.getpixel(centre(FIRST)) == rgb(FIRST_COLOUR)
    assert first.getpixel(centre(SECOND)) != rgb(SECOND_COLOUR)

    xinput.key("alt+F4")
    app.wait_hidden()
    # Shown only after the first capture: only a new capture can hold it.
    with with_marker(agent, SECOND, SECOND_COLOUR):
        take_screenshot(desktop, xinput, way)
        app.wait_visible()
    second = clipboard_picture(agent, xinput, work / f"second-{way}.bmp")
    assert second.getpixel(centre(SECOND)) == rgb(SECOND_COLOUR)
    assert second.getpixel(centre(FIRST)) != rgb(FIRST_COLOUR)
    desktop.screenshot(f"take-screenshot-{way}")


def test_asking_while_the_editor_is_shown_keeps_its_picture_and_restores_it(
        desktop, agent, xinput, app):
    editor = Editor(app, xinput)
    take_screenshot(desktop, xinput, "menu")
    app.wait_visible()
    background = picture_at(editor, centre(SECOND))
    assert background != SECOND_COLOUR
    editor.choose_color("red")
    editor.choose_tool("highlight")
    editor.drag((100, 100), (300, 200))
    agent.wait_for(lambda: picture_at(editor, (101, 120)) == HIGHLIGHT_RED, what="the highlight")

    # The marker stays over the editor while it is asked for a screenshot twice: shown, then
    # minimised. A capture taken by either would hold the marker.
    with with_marker(agent, SECOND, SECOND_COLOUR):
        take_screenshot(desktop, xinput, "menu")
        agent.post(app.editor.hwnd, WM_SYSCOMMAND, SC_MINIMIZE)
        agent.wait_for(lambda: minimized(app.editor), what="the editor to be minimised")
        take_screenshot(desktop, xinput, "menu")
        agent.wait_for(lambda: app.editor.visible and not minimized(app.editor),
                       what="the editor to be restored")
    agent.wait_for(lambda: picture_at(editor, centre(SECOND)) == background,
                   what="the picture without the marker")
    # The highlight is still an annotation of this picture, not pixels of a new one: undo
    # takes it away.
    assert picture_at(editor, (101, 120)) == HIGHLIGHT_RED
    editor.click_control(UNDO)
    agent.wait_for(lambda: picture_at(editor, (101, 120)) != HIGHLIGHT_RED,
                   what="undo to take the highlight away")


def test_the_icon_comes_back_when_the_shell_restarts(desktop, agent, xinput, app):
    with_icon = desktop.tray_hash()
    # A restarting shell forgets every icon, then tells every top-level window that its
    # taskbar was created.
    agent.call("tray_delete", app.editor.hwnd, TRAY_ICON_ID)
    agent.wait_for(desktop.tray_shows_only_the_agent, what="the icon to go with the shell")
    taskbar_created = int(agent.call("register_message", "TaskbarCreated")[0])
    agent.post(HWND_BROADCAST, taskbar_created)
    agent.wait_for(lambda: desktop.tray_hash() == with_icon, what="the icon to come back")
    desktop.screenshot("tray-icon-back")
    # It is the program's icon as before: a click on it takes a screenshot.
    take_screenshot(desktop, xinput, "click")
    app.wait_visible()


def test_the_keys_leave_other_combinations_to_other_programs(desktop, agent, xinput, app):
    # Snapwick holds its own keys and no other: Ctrl+Shift+K (a code editor's "delete line", a
    # browser's web console) stays free for whoever wants it.
    assert not agent.hold_hot_key(AGENT_HOT_KEY_ID, *SCREENSHOT_HOT_KEY)
    assert not agent.hold_hot_key(AGENT_HOT_KEY_ID, *PART_HOT_KEY)
    assert agent.hold_hot_key(AGENT_HOT_KEY_ID, MOD_CONTROL | MOD_SHIFT, ord("K"))
    agent.release_hot_key(AGENT_HOT_KEY_ID)


def capture_by_click(desktop, agent, xinput, app):
    take_screenshot(desktop, xinput, "click")
    app.wait_visible()


def capture_part_by_menu(desktop, agent, xinput, app):
    choose_from_tray_menu(desktop, xinput, CAPTURE_A_PART)
    chooser = agent.wait_for(
        lambda: next((w for w in agent.windows()
                      if w.pid == app.pid and w.class_name == PART_CHOOSER_CLASS and w.visible),
                     None), what="the part chooser")
    desktop.wait_keyboard_focus(chooser.hwnd)
    # Enter chooses the whole screen.
    xinput.key("Return")
    app.wait_visible()


# Each system-wide key another program may hold: what the balloon says then, and the way that
# still works without the key.
HELD_KEYS = {
    "Ctrl+Print Screen": (SCREENSHOT_HOT_KEY, KEY_TAKEN, capture_by_click),
    "Ctrl+Shift+Print Screen": (PART_HOT_KEY, PART_KEY_TAKEN, capture_part_by_menu),
}


@pytest.mark.parametrize("held", HELD_KEYS)
def test_a_key_held_by_another_program_is_said_and_the_icon_still_captures(
        desktop, agent, xinput, snapwick, held):
    hot_key, notice, capture = HELD_KEYS[held]
    assert agent.hold_hot_key(AGENT_HOT_KEY_ID, *hot_key)
    try:
        app = snapwick().start()
        agent.wait_for(lambda: notice in agent.balloon_texts(), timeout=20,
                       what="the balloon saying the key is taken")
        # Only the key that is taken is said: the other one is Snapwick's.
        others = {text for _, text, _ in HELD_KEYS.values()} - {notice}
        assert not others & set(agent.balloon_texts())
        desktop.screenshot(f"key-taken-{held}")
        capture(desktop, agent, xinput, app)
    finally:
        agent.release_hot_key(AGENT_HOT_KEY_ID)
