"""Keys typed into the editor shown again reach it, also when its process read X's clock late.

Wine stamps each request for X's keyboard focus with the thread's last message time, moved to
X's clock by an offset the process takes from the first timed X event it reads. When that event
is read late (the process descheduled on a busy machine) every later stamp is early by as much,
and X ignores a focus request older than its last focus change: the editor hidden a moment
before it is shown again. Windows gives the keys to the foreground window; the harness then
gives X's focus to the window Wine activated and counts a retry. Here the late read is made on
purpose, by stopping the program's process while the pointer enters its window."""

import os
import signal
import time
from pathlib import Path

import pytest

from harness.agent import HarnessRetryWarning
from harness.saving import IDCANCEL, WM_COMMAND, open_save_dialog, program_dialogs
from harness.tray import SCREENSHOT_KEY

WM_CLOSE = 0x0010
LATE_SECONDS = 2


def linux_pid(desktop, exe_name):
    """The Linux process of the program of that name in this desktop: parallel test processes
    run theirs on X displays of their own."""
    display = f"DISPLAY={desktop.display}".encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command_line = (entry / "cmdline").read_bytes()
            environment = (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if exe_name.encode() in command_line and display in environment:
            return int(entry.name)
    raise AssertionError(f"no process of {exe_name} on {desktop.display}")


def test_keys_reach_the_editor_shown_again_after_its_process_read_x_late(desktop, xinput,
                                                                         snapwick):
    agent = desktop.agent
    left, _, right, bottom = desktop.work_area()
    # On the taskbar, under no window of the program: it reads no timed X event yet.
    aside = ((left + right) // 2, bottom + 5)
    xinput.move(*aside)
    app = snapwick().start()
    desktop.wait_tray_icon()
    xinput.key(SCREENSHOT_KEY)
    editor = app.wait_visible()

    # The program's first timed X event, the pointer entering the editor, read late: its
    # process is held for LATE_SECONDS after X has the pointer there (the move waits for that).
    # The pause is the busy machine this test makes, not a wait for something to happen.
    process = linux_pid(desktop, "Snapwick.exe")
    os.kill(process, signal.SIGSTOP)
    try:
        xinput.move(400, 300)
        time.sleep(LATE_SECONDS)
    finally:
        os.kill(process, signal.SIGCONT)
    xinput.move(*aside)
    agent.post(editor.hwnd, WM_CLOSE)
    app.wait_hidden()

    # X ignores Wine's request for the editor shown again (the retry proves the late read took
    # effect); the keys reach the editor all the same.
    xinput.key(SCREENSHOT_KEY)
    with pytest.warns(HarnessRetryWarning, match="gave X's focus to it"):
        editor = app.wait_visible()
    dialog = open_save_dialog(agent, xinput, app.pid)
    agent.post(dialog.hwnd, WM_COMMAND, IDCANCEL)
    agent.wait_for(lambda: program_dialogs(agent, app.pid) == [], what="the save dialog to close")
