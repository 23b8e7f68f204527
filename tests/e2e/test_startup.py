"""Start-up, single instance, quit requests, the tray icon and the editor window's life."""

import pytest

from harness import menus
from harness.editor import Editor
from harness.snapwick import (COMMON, EDITOR_TITLE, SERVERS, SETTINGS_KEY, WM_ENDSESSION,
                              WM_QUERYENDSESSION, copy_program, dialog_texts, find_dialog,
                              run_haltrix, show_editor, wait_dialog)
from harness.tray import choose_from_tray_menu, click_icon

ALREADY_RUNNING = ("The application is already running. "
                   "Please use the application tray icon to launch!")


def open_tray_menu(desktop, xinput):
    click_icon(desktop, xinput, button=3)
    return menus.wait_menu(desktop.agent)


def assert_settings_written(agent):
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 0)
    assert agent.reg_get(COMMON, "EnableNotifications") == ("dword", 1)
    kind, _ = agent.reg_get(COMMON, "securitykey")
    assert kind == "binary", "the security key must be stored protected, not as text"


def test_start_shows_nothing_but_the_tray_icon(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()

    editor = app.editor
    assert editor.title == EDITOR_TITLE
    assert editor.class_name == "#32770"
    assert not editor.visible
    assert app.visible_windows() == []

    # A right click on the icon opens it at the mouse.
    menu = open_tray_menu(desktop, xinput)
    icon_x, icon_y = desktop.tray_icon_position()
    assert menu.rect[2] >= icon_x - 2 and menu.rect[3] <= icon_y
    desktop.screenshot("tray-menu")
    menus.dismiss(agent, xinput)
    assert not app.editor.visible and app.running()


def test_tray_menu_exit_ends_the_program_and_removes_the_icon(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    choose_from_tray_menu(desktop, xinput, "Exit")
    assert app.wait_exit() == 0
    desktop.wait_tray_only_the_agent()
    assert_settings_written(agent)


def test_second_plain_start_says_already_running_and_leaves_the_first_alone(agent, snapwick):
    first = snapwick().start()
    first_editor = first.editor
    second = snapwick()
    second.pid = second.launch()
    box = wait_dialog(agent, "Information", pid=second.pid)
    assert ALREADY_RUNNING in dialog_texts(agent, box.hwnd)
    agent.post(box.hwnd, 0x0111, 1)  # the box's OK
    assert second.wait_exit() == 0
    assert first.running()
    assert first.editor.hwnd == first_editor.hwnd and not first.editor.visible
    # Only one box was shown.
    assert find_dialog(agent, "Information") is None


@pytest.mark.parametrize("option", ["-exit:1", "/EXIT:1", '-exit:"1"', "/exit:1"])
def test_exit_option_ends_the_running_instance_with_its_settings_saved(
        desktop, agent, snapwick, option):
    running = snapwick().start()
    desktop.wait_tray_icon()
    requester = snapwick()
    requester.pid = requester.launch(option)
    assert requester.wait_exit() == 0
    # The requester waits for the running instance to end before it ends itself.
    assert not running.running()
    assert running.wait_exit(0) == 0
    assert_settings_written(agent)
    desktop.wait_tray_only_the_agent()


def test_exit_option_with_a_blank_instead_of_the_colon_is_a_plain_start(agent, snapwick):
    running = snapwick().start()
    second = snapwick()
    second.pid = second.launch("-exit 1")
    box = wait_dialog(agent, "Information", pid=second.pid)
    agent.post(box.hwnd, 0x0111, 1)
    assert second.wait_exit() == 0
    assert running.running()


def test_exit_request_with_nothing_running_ends_and_touches_no_settings(agent, snapwick):
    requester = snapwick()
    requester.pid = requester.launch("-exit:1")
    assert requester.wait_exit(10) == 0
    assert agent.reg_list(SETTINGS_KEY) == []
    assert agent.reg_get(COMMON, "ServerIndex") is None
    assert not [w for w in agent.windows() if w.pid == requester.pid]


def test_haltrix_ends_a_hidden_snapwick(desktop, agent, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    assert run_haltrix(desktop) == 0
    assert app.wait_exit() == 0
    desktop.wait_tray_only_the_agent()
    assert_settings_written(agent)


# What Haltrix finds (a hidden window of the agent with this title, the request on which it
# ends itself as Snapwick would, 0 for never) and how many quit requests it receives before
# Haltrix ends. With no Snapwick running, another program's window is there, as on any desktop:
# it must receive nothing (a request sent to every window would reach it).
HALTRIX_CASES = {
    "nothing running, another program's window": ("Notepad", 0, 0),
    "a window that ends on the first request": (EDITOR_TITLE, 1, 1),
    "a window that ends on the third request": (EDITOR_TITLE, 3, 3),
    "a window that never ends": (EDITOR_TITLE, 0, 5),
    "a title without the trailing blank": (EDITOR_TITLE.rstrip(), 0, 0),
}


@pytest.mark.parametrize("case", HALTRIX_CASES)
def test_haltrix_posts_until_the_window_is_gone_at_most_five_times(desktop, agent, case):
    title, ends_after, expected = HALTRIX_CASES[case]
    assert agent.find(EDITOR_TITLE) == 0
    window = agent.quit_counter(title, ends_after)
    try:
        assert run_haltrix(desktop) == 0
        posted = agent.quit_requests(window)
    finally:
        if agent.describe(window) is not None:
            agent.close_window(window)
    assert len(posted) == expected, posted
    # One second apart: Haltrix pauses that long after each post (the times are when each
    # request was queued, so a slow reader does not bunch them). A loaded machine may stretch a
    # pause; at most one of them is let off its upper bound.
    gaps = [(later - earlier) & 0xFFFFFFFF for earlier, later in zip(posted, posted[1:])]
    assert all(gap >= 900 for gap in gaps), gaps
    assert sum(gap < 2000 for gap in gaps) >= len(gaps) - 1, gaps


def test_close_box_and_alt_f4_only_hide_and_enter_and_escape_do_nothing(
        desktop, agent, xinput, snapwick):
    app = snapwick().start()
    editor = show_editor(desktop, xinput, app)

    xinput.key("Return")
    xinput.key("Escape")
    # A click the editor handles after the keys: then it is still shown.
    Editor(app, xinput).anchor("pen")
    assert app.editor.visible and app.running()

    left, top, right, _ = editor.rect
    xinput.click(right - 12, top + 11)  # the caption's close box
    app.wait_hidden()
    assert app.running()

    click_icon(desktop, xinput)
    app.wait_visible()
    xinput.key("alt+F4")
    app.wait_hidden()
    assert app.running()


def test_editor_window_covers_the_work_area(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    left, top, right, bottom = desktop.work_area()
    assert app.editor.rect == (0, 0, right - left, bottom - top)


def test_about_box_from_the_tray_menu(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    choose_from_tray_menu(desktop, xinput, "About")
    about = wait_dialog(agent, "About Snapwick", pid=app.pid)
    assert "Glimmora Tool 3.0.0.0" in dialog_texts(agent, about.hwnd)
    notice = next(w for w in agent.windows(about.hwnd) if w.control_id == 1000)
    assert "\r\n\r\n" in notice.title
    desktop.screenshot("about-box")
    xinput.key("Return")
    agent.wait_for(lambda: find_dialog(agent, "About Snapwick") is None, what="About to close")
    assert app.running()


def test_query_end_session_saves_at_once_and_end_session_quits(agent, snapwick):
    app = snapwick().start()
    agent.reg_delete_tree(SETTINGS_KEY)
    assert agent.send(app.editor.hwnd, WM_QUERYENDSESSION) == 1
    assert_settings_written(agent)
    assert app.running()
    agent.send(app.editor.hwnd, WM_ENDSESSION, 1)
    assert app.wait_exit() == 0


def test_settings_are_read_at_start_and_written_back_at_the_end(agent, snapwick):
    agent.reg_set(COMMON, "ServerIndex", "dword", 2)
    agent.reg_set(COMMON, "securitykey", "sz", "legacy-plain-key")
    agent.reg_set(SERVERS, "ServerURL_1", "sz", "one.example.test")
    agent.reg_set(SERVERS, "ServerURL_2", "sz", "two.example.test/cr")
    agent.reg_set(SERVERS, "ServerURL_4", "sz", "after-a-gap.example.test")
    app = snapwick().start()
    app.post_quit_request()
    assert app.wait_exit() == 0
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 2)
    assert agent.reg_get(SERVERS, "ServerURL_1") == ("sz", "one.example.test")
    assert agent.reg_get(SERVERS, "ServerURL_2") == ("sz", "two.example.test/cr")
    # Loading stopped at the gap, so the value after it is gone from the rewritten section.
    assert sorted(agent.reg_list(SERVERS)) == ["ServerURL_1", "ServerURL_2"]
    kind, protected = agent.reg_get(COMMON, "securitykey")
    assert kind == "binary"
    assert "legacy-plain-key".encode("utf-16-le") not in protected


def test_renamed_copy_shares_the_instance_and_the_settings(desktop, agent, programs, snapwick):
    renamed = copy_program(programs.snapwick, desktop.work_root / "renamed",
                           "ScreenTool.exe")
    original = snapwick().start()
    copy = snapwick(renamed)
    copy.pid = copy.launch()
    box = wait_dialog(agent, "Information", pid=copy.pid)
    agent.post(box.hwnd, 0x0111, 1)
    assert copy.wait_exit() == 0
    original.post_quit_request()
    assert original.wait_exit() == 0

    agent.reg_delete_tree(SETTINGS_KEY)
    alone = snapwick(renamed).start()
    alone.post_quit_request()
    assert alone.wait_exit() == 0
    assert_settings_written(agent)


def test_a_new_start_right_after_the_end_runs_normally(agent, snapwick):
    first = snapwick().start()
    first.post_quit_request()
    assert first.wait_exit() == 0
    second = snapwick().start()
    assert find_dialog(agent, "Information") is None
    assert second.running() and not second.editor.visible
