"""Client of the agent that runs inside the Wine desktop (tests/e2e/agent/agent_win.cpp).

One command per line; words are separated by blanks and percent-encoded UTF-8; a reply starts
with "ok" or "err".
"""

import socket
import sys
import time
import urllib.parse
import warnings
from dataclasses import dataclass


def _encode(word) -> str:
    text = str(word)
    return urllib.parse.quote(text, safe="-_./:,") if text else "%"


def _decode(word: str) -> str:
    return "" if word == "%" else urllib.parse.unquote(word)


class AgentError(RuntimeError):
    pass


class HarnessRetryWarning(UserWarning):
    """The harness met a transient refusal of the platform and tried again."""


# CreateProcessW's errors that say the system refused for the moment, not that the command is
# wrong: seen under heavy load (ERROR_INTERNAL_ERROR), and the ones of exhausted resources.
TRANSIENT_SPAWN_ERRORS = {8: "ERROR_NOT_ENOUGH_MEMORY", 14: "ERROR_OUTOFMEMORY",
                          1359: "ERROR_INTERNAL_ERROR", 1450: "ERROR_NO_SYSTEM_RESOURCES",
                          1455: "ERROR_COMMITMENT_LIMIT"}
SPAWN_ATTEMPTS = 4
# The longest the connection waits for an answer, and the longest part of a wait for a process.
ANSWER_SECONDS = 60
WAIT_PART_SECONDS = 20


@dataclass
class WindowInfo:
    hwnd: int
    pid: int
    visible: bool
    enabled: bool
    control_id: int
    style: int
    class_name: str
    title: str
    rect: tuple  # left, top, right, bottom in screen coordinates
    parent: int

    @property
    def center(self):
        left, top, right, bottom = self.rect
        return (left + right) // 2, (top + bottom) // 2

    @classmethod
    def parse(cls, word):
        fields = [_decode(f) for f in word.split("|")]
        rect = tuple(int(v) for v in fields[8].split(","))
        return cls(int(fields[0]), int(fields[1]), fields[2] == "1", fields[3] == "1",
                   int(fields[4]), int(fields[5]), fields[6], fields[7], rect, int(fields[9]))


class Agent:
    def __init__(self, sock):
        self._sock = sock
        self._buffer = b""

    @classmethod
    def connect(cls, port, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            try:
                sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                agent = cls(sock)
                agent.call("ping")
                sock.settimeout(ANSWER_SECONDS)
                return agent
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)

    def close(self):
        self._sock.close()

    def call(self, command, *args):
        line = " ".join([command] + [_encode(a) for a in args]) + "\n"
        self._sock.sendall(line.encode())
        while b"\n" not in self._buffer:
            chunk = self._sock.recv(1 << 20)
            if not chunk:
                raise AgentError("agent closed the connection")
            self._buffer += chunk
        reply, self._buffer = self._buffer.split(b"\n", 1)
        words = reply.decode().split(" ")
        if words[0] != "ok":
            raise AgentError(f"{command}: {' '.join(_decode(w) for w in words[1:])}")
        return words[1:]

    # -- windows -------------------------------------------------------------------------------

    def windows(self, parent=None):
        words = self.call("windows", parent) if parent else self.call("windows")
        return [WindowInfo.parse(w) for w in words]

    def find(self, title, class_name=""):
        """The first top-level window with exactly this title (or class only when title is
        None); 0 when there is none."""
        return int(self.call("find", "*" if title is None else title, class_name)[0])

    def describe(self, hwnd):
        words = self.call("describe", hwnd)
        return None if words[0] == "gone" else WindowInfo.parse(words[0])

    def menu_mode(self, hwnd):
        """(flags, menu owner, capture) of GetGUIThreadInfo for the thread of this window."""
        words = self.call("menu_mode", hwnd)
        return tuple(int(v) for v in words[:3])

    def client_origin(self, hwnd):
        words = self.call("client_rect", hwnd)
        rect = tuple(int(v) for v in words[0].split(","))
        origin = tuple(int(v) for v in words[1].split(","))
        return origin, rect

    def post(self, hwnd, message, wparam=0, lparam=0):
        self.call("post", hwnd, message, wparam, lparam)

    def close_window(self, hwnd, timeout=10):
        """Posts WM_CLOSE to a window and waits until it is gone."""
        self.post(hwnd, 0x0010)
        self.wait_for(lambda: self.describe(hwnd) is None, timeout=timeout,
                      what=f"window {hwnd} to close")

    def send(self, hwnd, message, wparam=0, lparam=0):
        return int(self.call("send", hwnd, message, wparam, lparam)[0])

    def set_text(self, hwnd, text):
        self.call("set_text", hwnd, text)

    def resource_menu(self, program, menu_id, submenu=None):
        """(pop-up title, [(command, text), ...]) of a menu resource of a program file; with
        `submenu`, the items of the submenu at that position of the pop-up."""
        args = [program, menu_id] + ([] if submenu is None else [submenu])
        words = self.call("resource_menu", *args)
        items = []
        for word in words[1:]:
            command, text = (_decode(f) for f in word.split("|"))
            items.append((int(command), text))
        return _decode(words[0]), items

    def child(self, parent, control_id, accept=lambda window: True):
        """The first window below `parent` (at any depth) with this control id that `accept`
        takes (ids repeat across the editor's panels)."""
        for word in self.call("children_with_id", parent, control_id):
            window = WindowInfo.parse(word)
            if accept(window):
                return window
        raise LookupError(f"no control {control_id} below window {parent}")

    def wait_for(self, predicate, timeout=10, interval=0.05, what="condition"):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for {what}")
            time.sleep(interval)

    # -- processes -----------------------------------------------------------------------------

    def spawn(self, command_line, directory=""):
        """Starts a program inside the desktop; returns its process id.

        When the system refuses to create the process for the moment (CreateProcessW's error
        1359 was seen under heavy load), nothing has started and nothing was done yet, so the
        start is tried again a few times, and the test's output says so. A program that starts
        and then fails is the program's failure and is never retried."""
        for attempt in range(1, SPAWN_ATTEMPTS + 1):
            try:
                return int(self.call("spawn", command_line, directory)[0])
            except AgentError as error:
                words = str(error).split()
                code = int(words[-1]) if words[-2:-1] == ["spawn-failed"] else None
                if code not in TRANSIENT_SPAWN_ERRORS or attempt == SPAWN_ATTEMPTS:
                    raise
                message = (f"starting {command_line!r} failed with error {code} "
                           f"({TRANSIENT_SPAWN_ERRORS[code]}), attempt {attempt} of "
                           f"{SPAWN_ATTEMPTS}; trying again")
                print(f"harness: {message}", file=sys.stderr)
                warnings.warn(message, HarnessRetryWarning)
                time.sleep(0.5 * attempt)
        raise AssertionError("unreachable")

    def wait(self, pid, timeout=10.0):
        """The exit code, or None while the process still runs after the timeout. Long waits
        go to the agent in parts, each well within the time the connection waits for an
        answer."""
        deadline = time.monotonic() + timeout
        while True:
            part = max(0.0, min(WAIT_PART_SECONDS, deadline - time.monotonic()))
            words = self.call("wait", pid, int(part * 1000))
            if words[0] == "exited":
                return int(words[1])
            if time.monotonic() >= deadline:
                return None

    def wait_end(self, pid, timeout, what="the process"):
        """The exit code of a process that must end within `timeout` seconds; one that does not
        is terminated, and the test fails."""
        code = self.wait(pid, timeout)
        if code is None:
            self.terminate(pid)
            raise AssertionError(f"{what} (pid {pid}) did not end within {timeout} s; terminated")
        return code

    def processes(self):
        """(pid, parent pid, program file name) of every process in the prefix."""
        entries = []
        for word in self.call("processes"):
            pid, parent, name = _decode(word).split("|", 2)
            entries.append((int(pid), int(parent), name))
        return entries

    def terminate(self, pid):
        try:
            self.call("terminate", pid)
        except AgentError:
            pass

    def resources(self, pid):
        gdi, user, handles, working_set = (int(v) for v in self.call("resources", pid))
        return {"gdi": gdi, "user": user, "handles": handles, "working_set": working_set}

    # -- registry ------------------------------------------------------------------------------

    def hold_hot_key(self, hot_key_id, modifiers, key) -> bool:
        """Registers a system-wide hot key for the agent, as another program would; False when
        somebody else holds it."""
        try:
            self.call("hold_hot_key", hot_key_id, modifiers, key)
            return True
        except AgentError:
            return False

    def release_hot_key(self, hot_key_id):
        self.call("release_hot_key", hot_key_id)

    def balloon_texts(self) -> list:
        """The texts of the balloon tips on the screen."""
        return [_decode(w) for w in self.call("balloon_texts")]

    def tool_tips(self) -> list:
        """[((left, top, right, bottom), text)]: every tool of every tool tip window, shown or
        not, with where on the screen it reacts to the pointer: the tips windows (notification
        icons among them) have ready."""
        tips = []
        for word in self.call("tool_tips"):
            rect, text = _decode(word).split("|", 1)
            tips.append((tuple(int(v) for v in rect.split(",")), text))
        return tips

    def reg_get(self, key, name, root="HKCU"):
        """(kind, value) with kind "sz", "expand_sz", "dword" or "binary"; None when missing."""
        words = self.call("reg_get", root, key, name)
        if words[0] == "missing":
            return None
        kind = words[0]
        if kind == "dword":
            return kind, int(words[1])
        if kind == "binary":
            return kind, bytes.fromhex(_decode(words[1]))
        return kind, _decode(words[1])

    def reg_set(self, key, name, kind, value, root="HKCU", raw_type=None):
        if kind == "binary":
            value = bytes(value).hex()
        args = [root, key, name, kind, value]
        if raw_type is not None:
            args.append(raw_type)
        self.call("reg_set", *args)

    def reg_list(self, key, root="HKCU"):
        return [_decode(w) for w in self.call("reg_list", root, key)]

    def reg_key_exists(self, key, root="HKCU"):
        return self.call("reg_key_exists", root, key)[0] == "1"

    def reg_delete_tree(self, key, root="HKCU"):
        self.call("reg_delete_tree", root, key)

    def reg_delete_value(self, key, name, root="HKCU"):
        self.call("reg_delete_value", root, key, name)

    # -- screen and clipboard ------------------------------------------------------------------

    def pixels(self, points):
        """Colours (0xRRGGBB, or None outside the screen) of screen points."""
        words = self.call("pixels", *[f"{x},{y}" for x, y in points])
        return [None if w == "none" else int(w, 16) for w in words]

    def marker(self, left, top, width, height, rgb):
        """Shows a top-most window of one colour (0xRRGGBB); returns its handle. Close it with
        post(hwnd, WM_CLOSE)."""
        return int(self.call("marker", left, top, width, height, f"{rgb:06x}")[0])

    def text_marker(self, left, top, width, height, text):
        """Shows a top-most white window with the text in large black letters; returns its
        handle."""
        return int(self.call("text_marker", left, top, width, height, text)[0])

    def region_hash(self, left, top, width, height):
        return int(self.call("region_hash", left, top, width, height)[0])

    def environment(self, name):
        """An environment variable as programs inside the desktop see it."""
        return _decode(self.call("env", name)[0])

    def temp_dir(self):
        return _decode(self.call("temp_dir")[0])

    # -- stand-ins -------------------------------------------------------------------------------

    def quit_counter(self, title, ends_after=0):
        """A hidden top-level window with this title, as another program's would be, that counts
        the quit requests (message 1124) posted to it; with ends_after it destroys itself on
        that request, as a Snapwick that ends. Returns its handle."""
        return int(self.call("quit_counter", title, ends_after)[0])

    def quit_requests(self, hwnd):
        """The posting times (system milliseconds) of the quit requests a quit counter has
        received, including every one posted before this call."""
        return [int(w) for w in self.call("quit_requests", hwnd)]

    # -- keyboard --------------------------------------------------------------------------------

    def window_dpi(self, hwnd):
        """(DPI, awareness) of a window as the system reports them: awareness 0 unaware,
        1 system aware, 2 per-monitor aware; -1 for what the system cannot tell."""
        words = self.call("window_dpi", hwnd)
        return int(words[0]), int(words[1])

    def move_window(self, hwnd, left, top, width, height):
        self.call("move_window", hwnd, left, top, width, height)

    def x_window(self, hwnd):
        """The X window that Wine made for a top-level window (0 when it has none)."""
        return int(self.call("x_window", hwnd)[0])
