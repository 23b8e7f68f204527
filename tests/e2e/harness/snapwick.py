"""Driving the real Snapwick.exe (and Haltrix.exe) inside the Wine desktop."""

import shutil
from pathlib import Path

from .desktop import Desktop, windows_path
from .tray import click_icon

EDITOR_TITLE = "Korvelnet Pixquill "
UM_QUIT_REQUEST = 1124
WM_COMMAND = 0x0111
WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011
WM_ENDSESSION = 0x0016
IDOK = 1
SETTINGS_ROOT = r"Software\Korvel_Glimmora"
SETTINGS_KEY = SETTINGS_ROOT + r"\Snapwick"
COMMON = SETTINGS_KEY + r"\Settings\Common"
SERVERS = SETTINGS_KEY + r"\Settings\Servers"


class Programs:
    """Locations of the programs under test."""

    def __init__(self, desktop: Desktop):
        self.bin = desktop.build / "win64" / "src"
        self.snapwick = self.bin / "Snapwick.exe"
        self.haltrix = self.bin / "Haltrix.exe"


class Snapwick:
    def __init__(self, desktop: Desktop, exe: Path = None):
        self.desktop = desktop
        self.agent = desktop.agent
        self.exe = Path(exe) if exe else Programs(desktop).snapwick
        self.pid = None
        self._editor = None  # (pid, handle, class) of the editor window once found

    # -- starting and ending -------------------------------------------------------------------

    def launch(self, args=""):
        """Starts the program with a command line; returns its process id."""
        command = f'"{windows_path(self.exe)}"' + (f" {args}" if args else "")
        return self.agent.spawn(command, windows_path(self.exe.parent))

    def start(self, args="", timeout=20):
        """Starts a normal instance and waits until its editor window exists."""
        self.pid = self.launch(args)
        self.agent.wait_for(lambda: self.editor_window(), timeout=timeout,
                            what="the editor window")
        return self

    def editor_window(self):
        # Found by its title once, then by its handle: one window described instead of a list of
        # every top-level window, polled many times a second while a test waits.
        known = self._editor
        if known is not None and known[0] == self.pid:
            window = self.agent.describe(known[1])
            if window is not None and window.pid == known[0] and window.class_name == known[2]:
                return window
        for window in self.agent.windows():
            if window.title == EDITOR_TITLE and (self.pid is None or window.pid == self.pid):
                self._editor = (window.pid, window.hwnd, window.class_name)
                return window
        return None

    @property
    def editor(self):
        window = self.editor_window()
        assert window is not None, "the editor window is gone"
        return window

    def wait_exit(self, timeout=20):
        code = self.agent.wait(self.pid, timeout)
        assert code is not None, f"Snapwick (pid {self.pid}) did not end within {timeout} s"
        return code

    def running(self):
        return self.pid is not None and self.agent.wait(self.pid, 0) is None

    def kill(self):
        if self.pid is not None:
            self.agent.terminate(self.pid)
            self.agent.wait(self.pid, 5)

    def post_quit_request(self):
        self.agent.post(self.editor.hwnd, UM_QUIT_REQUEST)

    def quit(self, timeout=20):
        """Asks the program to quit as Haltrix does and waits for its normal end."""
        self.post_quit_request()
        assert self.wait_exit(timeout) == 0

    # -- windows of the program ----------------------------------------------------------------

    def visible_windows(self):
        return [w for w in self.agent.windows() if w.pid == self.pid and w.visible]

    def wait_visible(self, timeout=10):
        """Waits until the editor is shown and active, so keys typed next reach it."""
        self.agent.wait_for(lambda: self.editor_window() and self.editor_window().visible,
                            timeout=timeout, what="the editor to be shown")
        editor = self.editor
        self.agent.wait_for(lambda: int(self.agent.call("foreground")[0]) == editor.hwnd,
                            timeout=timeout, what="the editor to be active")
        self.desktop.wait_keyboard_focus(editor.hwnd, timeout)
        return editor

    def wait_hidden(self, timeout=10):
        self.agent.wait_for(lambda: not self.editor.visible, timeout=timeout,
                            what="the editor to be hidden")


# Windows a test may leave open by mistake: dialogs, message boxes and pop-up menus.
DIALOG_CLASS, MENU_CLASS = "#32770", "#32768"


def left_on_screen(agent, pid):
    """The visible dialogs, boxes and menus of a process other than its editor: what a test
    left open."""
    return [w for w in agent.windows()
            if w.pid == pid and w.visible and w.class_name in (DIALOG_CLASS, MENU_CLASS)
            and w.title != EDITOR_TITLE]


def end_after_test(instance, timeout=20):
    """Ends what a test left of a Snapwick the way Haltrix does, and says what was wrong: a
    dialog, box or menu still open, a program that does not end
    on the quit request (it is then killed), an end with another exit code. Returns the problems
    found, empty when all was well."""
    if not instance.running():
        return []
    problems = []
    left = left_on_screen(instance.agent, instance.pid)
    if left:
        problems.append("the test left windows open: "
                        + ", ".join(f'{w.class_name} "{w.title}"' for w in left))
    try:
        instance.post_quit_request()
    except AssertionError:
        pass  # the editor window is gone; the wait below tells whether the process ended
    code = instance.agent.wait(instance.pid, timeout)
    if code is None:
        problems.append(f"Snapwick (pid {instance.pid}) did not end within {timeout} s of the "
                        "quit request; killed")
        instance.kill()
    elif code != 0:
        problems.append(f"Snapwick (pid {instance.pid}) ended with exit code {code} on the quit "
                        "request")
    return problems


def find_dialog(agent, title, pid=None):
    """A visible top-level dialog (class #32770) with this title."""
    for window in agent.windows():
        if (window.class_name == "#32770" and window.title == title and window.visible
                and (pid is None or window.pid == pid)):
            return window
    return None


def dialog_texts(agent, hwnd):
    return [w.title for w in agent.windows(hwnd) if w.class_name.lower() == "static"]


def wait_dialog(agent, title, pid=None, timeout=10):
    return agent.wait_for(lambda: find_dialog(agent, title, pid), timeout=timeout,
                          what=f'the "{title}" dialog')


def copy_program(source: Path, target_dir: Path, name: str) -> Path:
    target_dir.mkdir(parents=True, exist_ok=True)
    target = target_dir / name
    shutil.copy2(source, target)
    return target


def show_editor(desktop: Desktop, xinput, app):
    """A left click on the program's icon: a new capture, shown in the active editor (hidden
    first if it was shown, as a click while it is shown takes none)."""
    desktop.wait_tray_icon()
    if app.editor.visible:
        desktop.agent.post(app.editor.hwnd, WM_CLOSE)
        app.wait_hidden()
    click_icon(desktop, xinput)
    return app.wait_visible()


def run_haltrix(desktop: Desktop, timeout=30):
    """Runs Haltrix to its end; returns its exit code."""
    agent = desktop.agent
    pid = agent.spawn(f'"{windows_path(Programs(desktop).haltrix)}"')
    code = agent.wait(pid, timeout)
    assert code is not None, f"Haltrix did not end within {timeout} s"
    return code


def running_on(desktop):
    """A fixture's body: a Snapwick started on the desktop with its icon shown, then ended as
    Haltrix ends it, failing the test for what it left (an open box, no normal end)."""
    instance = Snapwick(desktop).start()
    desktop.wait_tray_icon()
    yield instance
    problems = end_after_test(instance)
    assert not problems, "; ".join(problems)
