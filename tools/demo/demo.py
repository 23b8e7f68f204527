#!/usr/bin/env python3
"""The scripted demonstration of the run command on a machine without a display.

Starts Snapwick under Wine in a virtual desktop on a virtual display, drives it as a person
would, and prints where the screenshots of what happened are.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from harness.desktop import Desktop  # noqa: E402
from harness.snapwick import Snapwick, run_haltrix  # noqa: E402
from harness.xinput import XInput  # noqa: E402


def main():
    desktop = Desktop().start()
    shots = []
    try:
        xinput = XInput(desktop.display)
        app = Snapwick(desktop).start()
        desktop.agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the icon")
        print("Snapwick started: only its notification-area icon is shown.")
        shots.append(desktop.screenshot("demo-1-tray-icon"))

        xinput.click(*desktop.tray_icon_position())
        app.wait_visible()
        time.sleep(0.5)
        print("Left click on the icon: the editor window opens.")
        shots.append(desktop.screenshot("demo-2-editor"))

        xinput.key("alt+F4")
        app.wait_hidden()
        code, _ = run_haltrix(desktop)
        app.wait_exit()
        print(f"Haltrix asked Snapwick to quit (exit code {code}); Snapwick has ended.")
        shots.append(desktop.screenshot("demo-3-ended"))
    finally:
        desktop.stop()
    print("Screenshots of the demonstration:")
    for shot in shots:
        print(f"  {shot}")


if __name__ == "__main__":
    main()
