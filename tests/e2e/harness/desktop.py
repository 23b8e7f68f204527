"""A Wine virtual desktop on a virtual X display, with the agent running inside it.

Everything the tests start runs in the project's Wine prefix, inside one virtual desktop that
fills an Xvfb screen of a fixed size, so that X coordinates and Windows screen coordinates are
the same. The desktop is started once per test session; each test resets what it uses.
"""

import os
import socket
import subprocess
import time
import warnings
from pathlib import Path

from . import commands
from .agent import Agent, HarnessRetryWarning
from .xinput import XInput

ROOT = Path(__file__).resolve().parents[3]
WINE = "/usr/lib/wine/wine64"
# How long X may take to give a window the focus Wine asked for before the harness takes the
# request as ignored (see Desktop.wait_keyboard_focus).
FOCUS_REQUEST_SECONDS = 3


def build_dir() -> Path:
    return Path(os.environ.get("SNAPWICK_BUILD", ROOT / "build")).resolve()


def worker() -> str:
    """The name of this test process among parallel ones ("gw0", "gw1"...), empty when the
    tests run in one process."""
    return os.environ.get("PYTEST_XDIST_WORKER", "")


def template_prefix() -> Path:
    """The project's Wine prefix, made once; parallel test processes each run in a copy."""
    return build_dir() / "wine" / "prefix"


def state_dir() -> Path:
    """Where this test process keeps what its tests change (Wine prefixes, work folders, the
    records of the stand-ins): a folder of its own when the tests run in parallel, so that no
    two of them can see each other's."""
    name = worker()
    return build_dir() / "e2e-workers" / name if name else build_dir()


def prefix_for(name: str) -> Path:
    """The Wine prefix called `name` of this test process ("prefix" is the session's)."""
    if worker():
        return state_dir() / "wine" / name
    return build_dir() / "wine" / name


# Prefixes this process has made fresh; each is copied from the project's prefix the first time a
# desktop of this process starts in it.
_made_prefixes = set()


def windows_path(path) -> str:
    """The path of a Linux file as Windows programs in the prefix see it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def stop_process(process, timeout=10):
    """Terminates a child process, killed when it does not end in time."""
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=timeout)


def _free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The display scale of a desktop at 100 %, in pixels an inch.
DEFAULT_LOG_PIXELS = 96


class Desktop:
    """`log_pixels` is the display scale the programs of the desktop see (120 for 125 %, 144
    for 150 %, 192 for 200 %): a setting of the prefix that Wine reads as the desktop starts, so
    each desktop sets it, 96 unless told otherwise."""

    def __init__(self, width=1280, height=1024, prefix=None, extra_path=(), artifacts=None,
                 log_pixels=DEFAULT_LOG_PIXELS):
        self.width = width
        self.height = height
        self.log_pixels = log_pixels
        self.build = build_dir()
        self.prefix = Path(prefix) if prefix else prefix_for("prefix")
        # Folders of the tests' own work, and of the stand-ins' records.
        self.work_root = state_dir() / "e2e-work"
        # Folders searched before the PATH by every Unix program the desktop's processes start.
        self.extra_path = [str(p) for p in extra_path]
        self.artifacts = Path(artifacts) if artifacts else self.build / "e2e-artifacts"
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.display = None
        self._xvfb = None
        self._agent_process = None
        self.agent = None
        self.env = None

    # -- lifecycle -----------------------------------------------------------------------------

    def start(self):
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        self._start_xvfb()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "WINEPREFIX": str(self.prefix),
            "WINEARCH": "win64",
            "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d",
            "SNAPWICK_DESKTOP_SIZE": f"{self.width}x{self.height}",
        })
        if self.extra_path:
            self.env["PATH"] = os.pathsep.join(self.extra_path + [self.env.get("PATH", "")])
        self._make_prefix()
        # The desktop's size is a setting of the prefix; every program joins that desktop.
        commands.run([WINE, "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v",
                      "Default", "/d", f"{self.width}x{self.height}", "/f"], env=self.env,
                     timeout=120)
        commands.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                      "/t", "REG_DWORD", "/d", str(self.log_pixels), "/f"], env=self.env,
                     timeout=120)
        # Persistent wineserver: program starts cost milliseconds instead of a second. One may
        # already run for this prefix.
        commands.run(["wineserver", "-p"], env=self.env, check=False, capture_output=False)
        port = _free_port()
        agent_exe = self.build / "win64" / "tests" / "e2e" / "e2e_agent.exe"
        self._agent_process = subprocess.Popen(
            [WINE, str(agent_exe), str(port)], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.agent = Agent.connect(port, timeout=60)
        self._wait_for_taskbar()
        self.tray_baseline = self.tray_hash()
        return self

    def _make_prefix(self):
        """The project's prefix is made once (a few seconds, much longer on a loaded machine);
        any other is a fresh copy of it, made the first time this process uses it."""
        if self.prefix.resolve() == template_prefix().resolve():
            commands.run([ROOT / "tools/wine/prepare-prefix"], env=self.env, timeout=600,
                         capture_output=False)
        elif self.prefix not in _made_prefixes:
            # The project's prefix, when this makes it, gets the default desktop size, not this
            # desktop's.
            env = dict(self.env, WINEPREFIX=str(template_prefix()))
            env.pop("SNAPWICK_DESKTOP_SIZE", None)
            commands.run([ROOT / "tools/wine/copy-prefix", self.prefix], env=env, timeout=600,
                         capture_output=False)
            _made_prefixes.add(self.prefix)

    def stop(self):
        if self.agent:
            try:
                self.agent.call("quit")
            except OSError:
                pass
            self.agent.close()
        if self.env:
            try:
                commands.run(["wineserver", "-k"], env=self.env, check=False,
                             capture_output=False)
            except TimeoutError as error:
                print(f"harness: {error}")
        if self._agent_process:
            try:
                self._agent_process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._agent_process.kill()
        if self._xvfb:
            stop_process(self._xvfb)

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = commands.first_line(read_end, what="Xvfb").strip()
        finally:
            os.close(read_end)
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def _wait_for_taskbar(self, timeout=20):
        """The agent's own tray icon makes the desktop show its taskbar; programs started from
        then on see the final work area, the same every time."""
        self.taskbar = self.agent.wait_for(self._find_taskbar, timeout=timeout,
                                           what="the virtual desktop's taskbar")

    def _find_taskbar(self):
        for window in self.agent.windows():
            if window.class_name == "Shell_TrayWnd" and window.visible:
                return window
        return None

    def work_area(self):
        """The screen less the taskbar, as programs started after it appeared see it."""
        return 0, 0, self.width, self.taskbar.rect[1]

    def tray_icon_position(self):
        """Where the program's notification icon is: the notification area fills the right end
        of the taskbar from the right, one 20-pixel slot per icon in the order they were added,
        and the agent's own icon came first."""
        top = self.taskbar.rect[1]
        return self.width - 10 - 20, (top + self.height) // 2

    def tray_hash(self):
        """Fingerprint of the notification area (right end of the taskbar)."""
        top = self.taskbar.rect[1]
        return self.agent.region_hash(self.width - 120, top, 120, self.height - top)

    def tray_shows_only_the_agent(self):
        return self.tray_hash() == self.tray_baseline

    def wait_tray_icon(self, timeout=20):
        """Waits until a program's icon shows in the notification area beside the agent's."""
        self.agent.wait_for(lambda: not self.tray_shows_only_the_agent(), timeout=timeout,
                            what="the tray icon")

    def wait_tray_only_the_agent(self, timeout=20):
        """Waits until the notification area shows the agent's icon alone: the program's icon
        is gone (the shell removes it a moment after the program asked)."""
        self.agent.wait_for(self.tray_shows_only_the_agent, timeout=timeout,
                            what="the tray icon to go")

    def x_focus(self) -> int:
        """The X window that has the input focus: where keys typed through X go."""
        out = commands.run(["xdotool", "getwindowfocus", "-f"], env={"DISPLAY": self.display})
        return int(out.stdout.split()[0])

    def wait_keyboard_focus(self, hwnd, timeout=10):
        """Waits until keys typed through X reach this active top-level window: X gives the
        window's own X window the input focus a moment after Wine activated it, and keys typed
        before that go to the window that had it.

        Wine stamps its request for X's focus with the thread's last message time, moved to X's
        clock by an offset each process takes from the first timed X event it reads. A process
        that read that event late (descheduled on a busy machine) stamps every request that much
        too early, and X ignores a request older than its last focus change: the editor hidden
        just before it is shown again never gets the keys. Windows gives the keys to the
        foreground window; so when X has not followed within a few seconds and Wine has this
        window in the foreground, the harness gives X's focus to it and says so (a harness
        retry, counted by the summary)."""
        x_window = self.agent.x_window(hwnd)
        assert x_window, f"window {hwnd} has no X window of its own"

        def has_focus():
            return self.x_focus() == x_window

        start = time.monotonic()
        try:
            self.agent.wait_for(has_focus, timeout=min(FOCUS_REQUEST_SECONDS, timeout),
                                what="the keyboard focus in X")
            return
        except TimeoutError:
            pass
        if int(self.agent.call("foreground")[0]) == hwnd:
            lost = self.x_focus()
            XInput(self.display).give_focus(x_window)
            warnings.warn(f"X kept its focus on X window {lost}, not window {hwnd} that Wine "
                          f"activated (Wine's focus request stamped before X's last focus "
                          f"change); gave X's focus to it", HarnessRetryWarning)
        try:
            self.agent.wait_for(has_focus, timeout=max(timeout - (time.monotonic() - start), 1),
                                what="the keyboard focus in X")
        except TimeoutError as timeout_error:
            # Who has the keys instead, in X and for Wine: the failure says where they went.
            foreground = self.agent.call("foreground")[0]
            raise TimeoutError(f"{timeout_error}: X focus on {self.x_focus()}, not {x_window} "
                               f"(window {hwnd}); Wine's foreground window {foreground}") \
                from None

    def screenshot(self, name) -> Path:
        """Saves a PNG of the whole X screen among the run's artefacts."""
        path = self.artifacts / f"{name}.png"
        commands.run(["/usr/bin/import", "-display", self.display, "-window", "root", path])
        return path

    def key_exists(self, key: str) -> bool:
        """key with its root, e.g. HKCU\\Software\\Clients."""
        root, _, path = key.partition("\\")
        assert root in ("HKCU", "HKLM"), key
        return self.agent.reg_key_exists(path, root=root)
