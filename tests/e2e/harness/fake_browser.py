"""A stand-in for the user's web browser that records the pages it is asked to open.

Wine hands a web page that a program opens through the shell to winebrowser, which runs the
first program of the comma-separated list in HKCU\\Software\\Wine\\WineBrowser "Browsers"
(default: xdg-open and a few browsers). Naming a small recording script there catches every
page a program under test opens, without touching the PATH the desktop was started with.
"""

import os
import time
from pathlib import Path

BROWSER_KEY = r"Software\Wine\WineBrowser"
BROWSERS_VALUE = "Browsers"


class FakeBrowser:
    def __init__(self, agent, work_dir: Path):
        self.agent = agent
        work_dir.mkdir(parents=True, exist_ok=True)
        self.record = work_dir / "opened-pages.txt"
        self.script = work_dir / "fake-browser"
        # One line per page; the script gets the page as its one argument.
        self.script.write_text(
            "#!/bin/sh\n"
            f"printf '%s\\n' \"$1\" >> '{self.record}'\n")
        os.chmod(self.script, 0o755)
        self.clear()

    def install(self):
        self.agent.reg_set(BROWSER_KEY, BROWSERS_VALUE, "sz", str(self.script))
        return self

    def uninstall(self):
        self.agent.reg_delete_value(BROWSER_KEY, BROWSERS_VALUE)

    def clear(self):
        self.record.write_text("")

    def opened(self) -> list:
        return self.record.read_text().splitlines()

    def wait_opened(self, count=1, timeout=10.0) -> list:
        """The pages opened so far, once there are at least `count` of them."""
        deadline = time.monotonic() + timeout
        while True:
            pages = self.opened()
            if len(pages) >= count:
                return pages
            if time.monotonic() > deadline:
                raise TimeoutError(f"the browser was asked for {len(pages)} page(s), "
                                   f"expected {count}")
            time.sleep(0.05)
