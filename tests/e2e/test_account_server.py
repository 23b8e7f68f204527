"""Choosing the upload server: the status strip's links and the account server dialog.

The dialog only changes the settings in memory; what it did shows in the registry once the
program has ended and saved them.
"""

from harness import menus
from harness.account_server import (IDC_EDITION_CAPTION, IDC_MORE_INFO, IDC_SERVER_CANCEL,
                                    IDC_SERVER_SAVE, IDC_TELL_SOMEONE, AccountDialog,
                                    build_setting, home_page, open_home_page, store_servers,
                                    stored_servers)
from harness.snapwick import SERVERS, show_editor

DEFAULT_SERVER = build_setting("SNAPWICK_DEFAULT_SERVER")
WEB_HOST = build_setting("SNAPWICK_WEB_HOST")


def test_typed_server_becomes_current_and_survives_a_restart(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    assert dialog.field_text() == DEFAULT_SERVER
    desktop.screenshot("account-server-dialog")

    # Typed with "http://", the server keeps it: the way to keep a server that has no https.
    dialog.replace_field("http://mine.example.test/cr")
    dialog.click(IDC_SERVER_SAVE)
    dialog.wait_closed()
    assert app.editor.visible
    app.quit()
    assert stored_servers(agent) == (["http://mine.example.test/cr"], 1)

    again = snapwick().start()
    show_editor(desktop, xinput, again)
    dialog = AccountDialog.open(again, xinput)
    assert dialog.field_text() == "http://mine.example.test/cr"
    desktop.screenshot("account-server-dialog-after-restart")
    dialog.click(IDC_SERVER_CANCEL)
    dialog.wait_closed()
    again.quit()
    assert stored_servers(agent) == (["http://mine.example.test/cr"], 1)


def test_choosing_a_stored_server_by_its_address_adds_nothing(desktop, agent, xinput, snapwick):
    store_servers(agent, ["one.example.test", "Two.Example.test/cr"], 0)
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    # Letter case does not make another server.
    dialog.replace_field("two.example.TEST/CR")
    dialog.click(IDC_SERVER_SAVE)
    dialog.wait_closed()
    app.quit()
    assert stored_servers(agent) == (["one.example.test", "Two.Example.test/cr"], 2)


def test_sixth_server_drops_the_oldest_user_server(desktop, agent, xinput, snapwick):
    users = [f"u{n}.example.test" for n in range(1, 5)]
    store_servers(agent, users, 2)
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    assert dialog.field_text() == "u2.example.test"
    dialog.replace_field("new.example.test/x")
    dialog.click(IDC_SERVER_SAVE)
    dialog.wait_closed()
    app.quit()
    assert stored_servers(agent) == (users[1:] + ["new.example.test/x"], 4)


def test_cancel_still_trims_a_long_list_and_keeps_the_current_server(desktop, agent, xinput,
                                                                      snapwick):
    users = [f"u{n}.example.test" for n in range(1, 7)]
    store_servers(agent, users, 5)
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    assert dialog.field_text() == "u5.example.test"
    # What is typed and not saved is forgotten.
    dialog.replace_field("http://unsaved.example.test")
    dialog.click(IDC_SERVER_CANCEL)
    dialog.wait_closed()
    app.quit()
    assert stored_servers(agent) == (users[2:], 3)
    assert agent.reg_get(SERVERS, "ServerURL_5") is None


def test_empty_address_keeps_the_dialog_open_and_stores_nothing(desktop, agent, xinput,
                                                                 snapwick):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    dialog.replace_field("http://")
    dialog.click(IDC_SERVER_SAVE)
    # Back in the field: typing goes on there, in the dialog that stayed open.
    xinput.type("a")
    agent.wait_for(lambda: dialog.field_text() == "http://a", what="the typed letter")
    assert dialog.is_open()
    desktop.screenshot("account-server-dialog-empty-address")

    # Enter does not save: the letter typed next still goes to the field. Escape ends the
    # dialog like Cancel.
    xinput.key("Return")
    xinput.type("b")
    agent.wait_for(lambda: dialog.field_text() == "http://ab", what="the letter after Enter")
    assert dialog.is_open()
    xinput.key("Escape")
    dialog.wait_closed()
    app.quit()
    assert stored_servers(agent) == ([], 0)


def test_close_box_ends_the_dialog_like_cancel(desktop, agent, xinput, snapwick):
    app = snapwick().start()
    show_editor(desktop, xinput, app)
    dialog = AccountDialog.open(app, xinput)
    dialog.replace_field("http://closed.example.test")
    _, top, right, _ = dialog.window.rect
    xinput.click(right - 12, top + 12)
    dialog.wait_closed()
    app.quit()
    assert stored_servers(agent) == ([], 0)


def test_links_open_the_services_pages(desktop, agent, xinput, snapwick, fake_browser):
    home = home_page()
    app = snapwick().start()
    editor = show_editor(desktop, xinput, app)

    # The strip keeps its link 40 pixels from its right edge, the caption fills up to it.
    tell = agent.child(editor.hwnd, IDC_TELL_SOMEONE)
    strip = [w for w in agent.windows(editor.hwnd) if w.class_name == "#32770"
             and w.rect[0] <= tell.rect[0] and tell.rect[2] <= w.rect[2]
             and w.rect[1] <= tell.rect[1] and tell.rect[3] <= w.rect[3]][0]
    assert tell.rect[2] == strip.rect[2] - 40
    assert agent.child(editor.hwnd, IDC_EDITION_CAPTION).rect[2] == tell.rect[0] - 10

    xinput.click(*tell.center)
    assert fake_browser.wait_opened(1) == [f"http://{WEB_HOST}/tell-someone.php"]
    # Clicking the strip beside the links does nothing: the editor's logo, clicked next, opens
    # the home page, the only page asked for.
    fake_browser.clear()
    xinput.click(tell.rect[2] + 20, (tell.rect[1] + tell.rect[3]) // 2)
    assert open_home_page(agent, xinput, app, fake_browser) == [home]
    assert not AccountDialog(agent, xinput, editor).is_open()

    # The dialog's link opens the home page and leaves the dialog open.
    fake_browser.clear()
    dialog = AccountDialog.open(app, xinput)
    dialog.click(IDC_MORE_INFO)
    assert fake_browser.wait_opened(1) == [home]
    menus.system_menu_anchor(agent, xinput)
    assert dialog.is_open()
    dialog.click(IDC_SERVER_CANCEL)
    dialog.wait_closed()
    app.quit()
