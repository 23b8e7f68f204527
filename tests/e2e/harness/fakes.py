"""Fake host programs that Wine programs start (xdg-email, xdg-open...), and a desktop whose
programs find them first on their PATH.

Wine starts a host program with the PATH of the Unix process that runs the Windows program,
which it inherits from the Unix process that started it, all the way up to the first Wine
process. A PATH set inside Windows does not reach host programs. So the fakes only work for
programs started by an agent that was itself started with the fakes' folder on its PATH: the
session's agent cannot be given a new PATH, and a second agent in the session's desktop would add
a second icon to its notification area. FakePathDesktop is therefore a desktop of its own: its
own X display and Wine virtual desktop, the same prefix and wineserver as the session (a second
prefix would cost 15 s and 700 MB), and an agent started with the extended PATH. Stopping it ends
only what it started; the session's desktop and agent carry on.
"""

import json
import os
import subprocess
import time
import warnings
from pathlib import Path

from . import linux_process
from .agent import Agent
from .desktop import WINE, Desktop, _free_port, stop_process


def make_fake_program(folder: Path, name: str, record: Path) -> Path:
    """An executable `name` in folder that appends one JSON line per run to record: its
    arguments ("args") and working folder ("cwd")."""
    folder.mkdir(parents=True, exist_ok=True)
    program = folder / name
    program.write_text(
        "#!/usr/bin/python3\n"
        "import json, os, sys\n"
        f"with open({str(record)!r}, 'a', encoding='utf-8') as out:\n"
        "    out.write(json.dumps({'args': sys.argv[1:], 'cwd': os.getcwd()}) + '\\n')\n")
    program.chmod(0o755)
    return program


def fake_runs(record: Path):
    """The runs a fake program has recorded, oldest first."""
    if not record.exists():
        return []
    return [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines()]


class FakePathDesktop(Desktop):
    """A Wine desktop of its own whose programs see `bin_dir` first on their PATH.

    Needs the session desktop running (it shares its prefix and wineserver)."""

    def __init__(self, session: Desktop, bin_dir: Path, name="SnapwickFakes"):
        super().__init__(session.width, session.height, session.prefix)
        self.session = session
        self.bin_dir = Path(bin_dir)
        self.name = name

    def _start(self):
        self._start_xvfb()
        self.env = dict(self.session.env)
        self.env["DISPLAY"] = self.display
        self.env["PATH"] = f"{self.bin_dir}{os.pathsep}{self.env.get('PATH', '')}"
        port = _free_port()
        agent_exe = self.build / "win64" / "tests" / "e2e" / "e2e_agent.exe"
        # A named desktop of the given size, on this display: the session's desktop is the
        # prefix's default one, on the session's display.
        self._agent_process = subprocess.Popen(
            [WINE, "explorer", f"/desktop={self.name},{self.width}x{self.height}",
             str(agent_exe), str(port)],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.agent = Agent.connect(port, timeout=60)
        self._wait_for_taskbar()
        self.tray_baseline = self.tray_hash()
        return self

    def stop(self):
        """Ends this desktop's agent and X display; the wineserver stays for the session."""
        if self.agent:
            try:
                self.agent.call("quit")
            except OSError:
                pass
            self.agent.close()
            self.agent = None
        if self._agent_process:
            try:
                self._agent_process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._agent_process.kill()
        # The desktop's explorer ends once its last window is gone; its X display goes after it.
        self._wait_for_explorer_to_end()
        if self._xvfb:
            stop_process(self._xvfb)
            self._xvfb = None


    def _wait_for_explorer_to_end(self, timeout=15):
        deadline = time.monotonic() + timeout
        while linux_process.find("explorer.exe", f"DISPLAY={self.display}") is not None:
            if time.monotonic() > deadline:
                warnings.warn(f"the desktop's explorer on {self.display} still runs after "
                              f"{timeout} s; its X display is ended under it")
                return
            time.sleep(0.05)
