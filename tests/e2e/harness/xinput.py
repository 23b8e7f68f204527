"""Real pointer and keyboard input through the X server, as a person would give it.

Each call hands xdotool the whole gesture at once; it returns when X has the input, not when the
program has handled it: a test waits for the effect it checks."""

from . import commands


class XInput:
    def __init__(self, display):
        self.display = display

    def _run(self, *args):
        commands.run(["xdotool", *args], env={"DISPLAY": self.display})

    def move(self, x, y):
        self._run("mousemove", "--sync", x, y)

    def click(self, x, y, button=1, repeat=1):
        self._run("mousemove", "--sync", x, y, "click", "--repeat", repeat, "--delay", 80, button)

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def drag(self, start, end, steps=8, button=1):
        """Press at start, move in steps, release at end."""
        (x0, y0), (x1, y1) = start, end
        words = ["mousemove", "--sync", x0, y0, "mousedown", button]
        for i in range(1, steps + 1):
            words += ["mousemove", "--sync", x0 + (x1 - x0) * i // steps,
                      y0 + (y1 - y0) * i // steps, "sleep", 0.02]
        self._run(*words, "mouseup", button)

    def double_click_drag(self, point, offset):
        """A double click whose second press is held and dragged by offset before its release."""
        x, y = point
        self._run("mousemove", "--sync", x, y, "click", 1, "sleep", 0.08, "mousedown", 1,
                  "sleep", 0.1, "mousemove", "--sync", x + offset[0], y + offset[1], "sleep",
                  0.1, "mouseup", 1)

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
