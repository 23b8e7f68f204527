"""Starting and ending Snapwick over and over: each cycle starts it, takes a capture and ends it,
in turn through Haltrix, a second start with -exit:1, the icon menu's Exit and the end of the
Windows session. Every cycle must leave the settings exactly as they were written, the icon gone
and no process behind.

The test command runs a few rounds of the four ways; SNAPWICK_SOAK=1 runs the hundred cycles
(three to four minutes)."""

import hashlib
import os

from harness.snapwick import (COMMON, EDITOR_TITLE, SERVERS, WM_ENDSESSION, WM_QUERYENDSESSION,
                              Snapwick, run_haltrix)
from harness.tray import choose_from_tray_menu

CYCLES = 100 if os.environ.get("SNAPWICK_SOAK") == "1" else 8
WAYS = ["Haltrix", "-exit:1", "tray menu Exit", "end of session"]
UM_TRAY_NOTIFY = 1025
WM_LBUTTONDOWN = 0x0201


def stored_settings(agent) -> dict:
    """Every value of the settings as stored; the security key (stored protected, with a new
    salt at every save) by a digest of its text, so that it is neither shown nor compared by
    its changing bytes."""
    values = {}
    for key in (COMMON, SERVERS):
        for name in agent.reg_list(key):
            value = agent.reg_get(key, name)
            if name == "securitykey":
                kind, blob = value
                assert kind == "binary"
                text = agent.call("unprotect", blob.hex())[0]
                value = (kind, hashlib.sha256(text.encode()).hexdigest())
            values[(key, name)] = value
    return values


def end(desktop, xinput, app, way):
    agent = desktop.agent
    if way == "Haltrix":
        assert run_haltrix(desktop) == 0
    elif way == "-exit:1":
        requester = Snapwick(desktop)
        requester.pid = requester.launch("-exit:1")
        assert requester.wait_exit() == 0
    elif way == "tray menu Exit":
        choose_from_tray_menu(desktop, xinput, "Exit")
    else:
        assert agent.send(app.editor.hwnd, WM_QUERYENDSESSION) == 1
        agent.send(app.editor.hwnd, WM_ENDSESSION, 1)


def test_start_capture_and_quit_cycles_keep_the_settings_and_leave_nothing(
        desktop, agent, xinput, snapwick):
    agent.reg_set(COMMON, "ServerIndex", "dword", 2)
    agent.reg_set(COMMON, "EnableNotifications", "dword", 0)
    agent.reg_set(COMMON, "DefaultServer", "sz", "default.example.test")
    agent.reg_set(COMMON, "securitykey", "sz", "cycle-test-key")
    for number, server in enumerate(["one.example.test", "two.example.test/cr",
                                     "three.example.test:8080/x"], start=1):
        agent.reg_set(SERVERS, f"ServerURL_{number}", "sz", server)
    written = None

    for cycle in range(CYCLES):
        way = WAYS[cycle % len(WAYS)]
        app = snapwick().start()
        desktop.wait_tray_icon()
        # A capture, as a click on the icon makes it.
        agent.post(app.editor.hwnd, UM_TRAY_NOTIFY, 224, WM_LBUTTONDOWN)
        agent.wait_for(lambda: app.editor.visible, what="the capture")

        end(desktop, xinput, app, way)
        assert app.wait_exit() == 0, way
        desktop.wait_tray_only_the_agent()
        assert agent.find(EDITOR_TITLE) == 0, way
        settings = stored_settings(agent)
        # The first end writes the key protected; from then on nothing changes.
        if written is None:
            written = settings
            assert settings[(COMMON, "ServerIndex")] == ("dword", 2)
            assert settings[(COMMON, "EnableNotifications")] == ("dword", 0)
            assert settings[(COMMON, "DefaultServer")] == ("sz", "default.example.test")
            assert settings[(COMMON, "securitykey")][1] == hashlib.sha256(
                b"cycle-test-key").hexdigest()
            assert settings[(SERVERS, "ServerURL_3")] == ("sz", "three.example.test:8080/x")
            assert len(settings) == 7
        assert settings == written, f"cycle {cycle + 1} ({way})"

    # No Snapwick is left: a plain start is the only instance again.
    last = snapwick().start()
    assert [w for w in agent.windows() if w.title == EDITOR_TITLE] == [last.editor]
    last.post_quit_request()
    assert last.wait_exit() == 0
    assert stored_settings(agent) == written
