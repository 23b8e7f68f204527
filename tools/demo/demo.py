#!/usr/bin/env python3
"""The scripted demonstration of the run command on a machine without a display.

Everything happens as a person would do it, on a virtual display: Snapwick is installed with
its installer, a note is opened on the screen, a click on Snapwick's icon captures the screen,
the capture is marked up (a highlight, an arrow, a comment) and submitted as a new change
request to the project's demonstration server on loopback; the server answers with the
request's page, which opens in the "browser". At the end the script prints where the picture
the server received, the request's page and the screenshots of each step are.
"""

import shutil
import sys
import time
from pathlib import Path, PureWindowsPath

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness.demo_server import DemoServer  # noqa: E402
from harness.desktop import Desktop, build_dir, windows_path  # noqa: E402
from harness.editor import Editor  # noqa: E402
from harness.fake_browser import FakeBrowser  # noqa: E402
from harness.snapwick import COMMON, SERVERS, SETTINGS_ROOT, Snapwick, run_haltrix  # noqa: E402
from harness.upload import SubmitPanel  # noqa: E402
from harness.xinput import XInput  # noqa: E402

RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
NOTE = """Release checklist, build 3.0.0

1. Install the new version
2. Log in with your account
3. Open the order form: the Total field shows 0,00 although items are listed

Reported by the support team.
"""


def step(message):
    print(f"* {message}", flush=True)


def main():
    work = build_dir() / "demo"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    installer = next((build_dir() / "win64" / "installer").glob("Snapwick-*-x86_64-setup.exe"))

    desktop = Desktop(prefix=build_dir() / "wine" / "demo", artifacts=work / "screenshots")
    server = None
    try:
        desktop.start()
        agent = desktop.agent
        xinput = XInput(desktop.display)
        server = DemoServer(work / "server")
        browser = FakeBrowser(agent, work / "browser").install()

        step("Installing Snapwick with its installer (silently, for the current user).")
        agent.reg_delete_tree(SETTINGS_ROOT)
        assert agent.wait(agent.spawn(f'"{windows_path(installer)}" /S'), 120) == 0
        _, command = agent.reg_get(RUN_KEY, "Snapwick")
        installed = PureWindowsPath(command.strip('"'))

        step(f"Choosing the demonstration server {server.server_text('demo')} as the upload "
             "server.")
        agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text("demo"))
        agent.reg_set(COMMON, "ServerIndex", "dword", 1)
        agent.reg_set(COMMON, "securitykey", "sz", server.key)

        step("Starting Snapwick as the logon would: it shows only its notification icon.")
        app = Snapwick(desktop, installed)
        app.pid = agent.spawn(command)
        agent.wait_for(lambda: app.editor_window(), timeout=30, what="Snapwick")
        agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the icon")
        desktop.screenshot("1-tray-icon")

        note = work / "note.txt"
        note.write_text(NOTE.replace("\n", "\r\n"))
        notepad = agent.spawn(f'notepad.exe "{windows_path(note)}"')
        agent.wait_for(lambda: any(w.pid == notepad and w.visible for w in agent.windows()),
                       what="the note")
        time.sleep(1)

        step("A click on the icon captures the screen and opens the editor.")
        xinput.click(*desktop.tray_icon_position())
        app.wait_visible()
        editor = Editor(app, xinput)
        desktop.screenshot("2-capture")

        step("Marking the capture up: a highlight, an arrow and a comment.")
        note_window = next(w for w in agent.windows() if w.pid == notepad and w.visible)
        left, top, right, bottom = note_window.rect
        editor.choose_color("red")
        editor.choose_tool("highlight")
        editor.drag((left + 20, top + 95), (min(right, left + 560), top + 120))
        editor.choose_tool("arrow")
        editor.drag((left + 300, top + 230), (left + 200, top + 125))
        editor.choose_color("blue")
        editor.choose_tool("text")
        editor.drag((left + 300, top + 230), (left + 560, top + 290))
        time.sleep(0.5)
        xinput.type("Total stays 0,00 - please fix")
        editor.choose_tool("pointer")
        editor.click((left + 700, top + 400))
        time.sleep(0.5)
        desktop.screenshot("3-annotated")

        step("Submitting it as a new change request.")
        SubmitPanel(agent, xinput, editor.hwnd).submit()
        page = browser.wait_opened(timeout=60)[0]
        app.wait_hidden(timeout=30)
        desktop.screenshot("4-after-upload")
        received = sorted((server.data / "cr").glob("*/*.jpg"))

        step("Ending Snapwick with Haltrix, then uninstalling it.")
        code = run_haltrix(desktop)
        app.wait_exit()
        uninstaller = installed.parent / "Uninstall.exe"
        agent.spawn(f'"{uninstaller}" /S')
        agent.wait_for(lambda: agent.reg_get(RUN_KEY, "Snapwick") is None, timeout=60,
                       what="the uninstaller")
        browser.uninstall()
    finally:
        if server:
            server.stop()
        desktop.stop()

    print()
    print("The demonstration server received the picture of change request "
          f"{received[-1].parent.name if received else '?'}:")
    for picture in received:
        print(f"  {picture}")
    print(f"and answered with the request's page, which Snapwick opened in the browser:\n  {page}")
    print("Screenshots of each step:")
    for shot in sorted((work / "screenshots").glob("*.png")):
        print(f"  {shot}")
    print("(The server's own copy of the page is served while it runs; its files are in "
          f"{server.data}.)")


if __name__ == "__main__":
    main()
