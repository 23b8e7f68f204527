"""A stand-in for the desktop's web browser.

Wine hands the http and https pages that programs open with the shell to `xdg-open`. The
desktop's processes find this fake one first on their PATH; it only writes down what it was
asked to open, one line per call, so no test ever starts a real browser.
"""

import shutil
import stat
import time
from pathlib import Path


class FakeBrowser:
    def __init__(self, folder: Path):
        self.folder = Path(folder)
        self.bin = self.folder / "bin"
        self.log = self.folder / "opened.txt"
        if self.bin.exists():
            shutil.rmtree(self.bin)
        self.bin.mkdir(parents=True)
        script = self.bin / "xdg-open"
        script.write_text("#!/bin/sh\n"
                          f"printf '%s\\n' \"$*\" >> '{self.log}'\n")
        script.chmod(script.stat().st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        self.clear()

    def clear(self):
        self.log.write_text("")

    def opened(self):
        """What was opened since the last clear, one entry per call, in order."""
        if not self.log.exists():
            return []
        return [line for line in self.log.read_text().splitlines() if line]

    def wait_opened(self, count=1, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            pages = self.opened()
            if len(pages) >= count:
                return pages
            if time.monotonic() > deadline:
                raise TimeoutError(f"the browser was asked to open {pages}, "
                                   f"expected {count} page(s)")
            time.sleep(0.1)

