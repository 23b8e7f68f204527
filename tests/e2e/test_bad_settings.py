"""Settings that anyone may have edited: every value the program reads holding junk, and
thousands of servers. The real program starts, works with the defaults the rules give, and
writes a clean store when it ends. (Each kind of junk in each value, one at a time, is tried
in the Win32 layer tests.)"""

from harness.snapwick import COMMON, SERVERS, SETTINGS_KEY, WM_CLOSE, run_haltrix, show_editor

SERVER_COUNT = 2000
BINARY_JUNK = bytes([0xFF, 0x00, 0xD8, 0x13, 0x37, 0x00, 0x00, 0xA5, 0x5A, 0x01, 0xFE, 0x7F])


def server_url(n):
    return f"server{n}.example.test/cr"


def test_junk_settings_start_with_the_defaults_and_end_in_a_clean_store(
        desktop, agent, xinput, snapwick):
    # What a start without settings leaves behind: the defaults of the rules.
    fresh = snapwick().start()
    fresh.quit()
    default_names = sorted(agent.reg_list(COMMON))
    agent.reg_delete_tree(SETTINGS_KEY)

    agent.reg_set(COMMON, "ServerIndex", "sz", "7" * (1 << 19))  # a megabyte for a number
    agent.reg_set(COMMON, "EnableNotifications", "binary", BINARY_JUNK)
    agent.reg_set(COMMON, "securitykey", "dword", 7)  # a number for the key
    for n in range(1, SERVER_COUNT + 1):
        agent.reg_set(SERVERS, f"ServerURL_{n}", "sz", server_url(n))
    # Binary junk after the last server: the list ends before it.
    agent.reg_set(SERVERS, f"ServerURL_{SERVER_COUNT + 1}", "binary", BINARY_JUNK)

    app = snapwick().start()
    # It works: a click on the icon captures the screen into the editor.
    show_editor(desktop, xinput, app)
    agent.post(app.editor.hwnd, WM_CLOSE)
    app.wait_hidden()

    assert run_haltrix(desktop) == 0
    assert app.wait_exit() == 0
    assert sorted(agent.reg_list(COMMON)) == default_names
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 0)
    assert agent.reg_get(COMMON, "EnableNotifications") == ("dword", 1)
    # A key of a kind the program never writes is the user's on purpose: kept as it is.
    assert agent.reg_get(COMMON, "securitykey") == ("dword", 7)
    names = agent.reg_list(SERVERS)
    assert sorted(names) == sorted(f"ServerURL_{n}" for n in range(1, SERVER_COUNT + 1))
    for n in (1, 2, SERVER_COUNT // 2, SERVER_COUNT - 1, SERVER_COUNT):
        assert agent.reg_get(SERVERS, f"ServerURL_{n}") == ("sz", server_url(n))
