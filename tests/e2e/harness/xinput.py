"""Real pointer and keyboard input through the X server, as a person would give it.

Each call hands xdotool the whole gesture at once; it returns when X has the input, not when the
program has handled it: a test waits for the effect it checks.

The pointer is moved only where it is not already, and without xdotool's --sync: that option
waits for the pointer to leave where it was, and when it is already at the target it polls for
15 seconds and then ends as if all went well. The X server takes one client's requests in order,
so a press sent after a move lands where the move put the pointer; after each gesture the harness
itself checks, bounded, that the pointer is where the gesture left it."""

import ctypes
import time

from . import commands

# Xlib, for where the pointer is: asked directly of the X server on a connection of our own, as
# xdotool's getmouselocation would, but without looking up the window under the pointer (which
# fails when that window goes away meanwhile).
_xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                ctypes.POINTER(ctypes.c_uint)]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
# XSetInputFocus's focus and revert-to value for "the window under the pointer", its revert-to
# value for "the parent window" and its time for "now".
_POINTER_ROOT = 1
_REVERT_TO_PARENT = 2
_CURRENT_TIME = 0

# How long X may take to show the pointer where a gesture put it; past that the test fails.
POINTER_SECONDS = 10


class InputError(RuntimeError):
    """The X server did not take input the way the harness gave it."""


class XInput:
    """`origin`: where the Windows virtual desktop's (0, 0) lies on the X screen. Every point
    given and answered is the Windows one; on a desktop of several monitors with one left of or
    above the primary monitor, X's own coordinates are those plus the origin."""

    def __init__(self, display, origin=(0, 0)):
        self.display = display
        self.origin = (int(origin[0]), int(origin[1]))
        self._env = {"DISPLAY": display}

    def _run(self, *args):
        commands.run(["xdotool", *args], env=self._env)

    def position(self):
        """Where the X server has the pointer (a connection for each question, so that a
        display that has ended leaves nothing open)."""
        display = _xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise InputError(f"cannot connect to the X display {self.display}")
        try:
            root, child = ctypes.c_ulong(), ctypes.c_ulong()
            x, y, win_x, win_y = (ctypes.c_int() for _ in range(4))
            mask = ctypes.c_uint()
            _xlib.XQueryPointer(display, _xlib.XDefaultRootWindow(display), ctypes.byref(root),
                                ctypes.byref(child), ctypes.byref(x), ctypes.byref(y),
                                ctypes.byref(win_x), ctypes.byref(win_y), ctypes.byref(mask))
            return x.value - self.origin[0], y.value - self.origin[1]
        finally:
            _xlib.XCloseDisplay(display)

    def focus_follows_pointer(self):
        """Gives X's keyboard focus back to the window under the pointer, as a desk without a
        window manager has it when it starts. A click on one of Wine's windows moves X's focus to
        that window, and when it goes X's focus stays with Wine's windows: not with the window
        Wine activates next, so keys typed then go elsewhere (measured on the desk of several
        monitors, where no window manager runs)."""
        self._set_focus(_POINTER_ROOT, _POINTER_ROOT)

    def give_focus(self, x_window):
        """Gives X's keyboard focus to one X window, stamped with the server's current time."""
        self._set_focus(x_window, _REVERT_TO_PARENT)

    def _set_focus(self, focus, revert_to):
        display = _xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise InputError(f"cannot connect to the X display {self.display}")
        try:
            _xlib.XSetInputFocus(display, focus, revert_to, _CURRENT_TIME)
            _xlib.XSync(display, 0)
        finally:
            _xlib.XCloseDisplay(display)

    def _gesture(self, words, end):
        """Runs one xdotool gesture and waits, bounded, until X has the pointer at `end` (None
        when the gesture does not move it)."""
        if words:
            self._run(*words)
        if end is None:
            return
        end = (int(end[0]), int(end[1]))
        deadline = time.monotonic() + POINTER_SECONDS
        while (where := self.position()) != end:
            if time.monotonic() > deadline:
                raise InputError(f"the pointer is at {where} after a gesture that ended at {end}")
            time.sleep(0.01)

    def _moves_to(self, point, start=None):
        """The words that move the pointer to `point`; none when it is there already (`start`:
        where it is, when known)."""
        point = (int(point[0]), int(point[1]))
        if (start if start is not None else self.position()) == point:
            return []
        return ["mousemove", point[0] + self.origin[0], point[1] + self.origin[1]]

    def move(self, x, y):
        self._gesture(self._moves_to((x, y)), (x, y))

    def click(self, x, y, button=1, repeat=1):
        self._gesture([*self._moves_to((x, y)), "click", "--repeat", repeat, "--delay", 80,
                       button], (x, y))

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def drag(self, start, end, steps=8, button=1):
        """Press at start, move in steps, release at end."""
        (x0, y0), (x1, y1) = start, end
        words = [*self._moves_to(start), "mousedown", button]
        at = (int(x0), int(y0))
        for i in range(1, steps + 1):
            point = (x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            words += [*self._moves_to(point, at), "sleep", 0.02]
            at = (int(point[0]), int(point[1]))
        self._gesture([*words, "mouseup", button], end)

    def double_click_drag(self, point, offset):
        """A double click whose second press is held and dragged by offset before its release."""
        x, y = point
        end = (x + offset[0], y + offset[1])
        self._gesture([*self._moves_to(point), "click", 1, "sleep", 0.08, "mousedown", 1,
                       "sleep", 0.1, *self._moves_to(end, (x, y)), "sleep", 0.1, "mouseup", 1],
                      end)

    def press(self, button=1):
        """Presses a button where the pointer is and holds it."""
        self._run("mousedown", button)

    def release(self, button=1):
        self._run("mouseup", button)

    def key(self, *keys):
        """Keys by X name, e.g. "Return", "Escape", "ctrl+s", "alt+F4"."""
        self._run("key", "--delay", 60, *keys)

    def type(self, text):
        self._run("type", "--delay", 40, text)
