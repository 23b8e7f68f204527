"""A desktop of several monitors: Xorg with the dummy video driver, three outputs of different
sizes laid out by a static configuration, one left of the primary monitor (negative Windows
coordinates), and Wine without a virtual desktop, so that it reports each output as a monitor.

Xvfb cannot do this (one RandR output; with Xinerama every head sits at 0,0). Xorg runs with
`-noreset`: without it the server resets when its last client goes, and puts its outputs back.
Without a virtual desktop there is no Wine taskbar: with no X tray manager running, Wine shows
the notification icons in a window of its own, "Wine System Tray", at the primary monitor's
top-left corner, one 20-pixel slot per icon in the order they were added. With no window manager
X's keyboard focus stays PointerRoot (measured): keys go to the X window under the pointer, not
to the window Wine activated."""

import os
import subprocess
from dataclasses import dataclass

from . import commands
from .desktop import WINE, Desktop, prefix_for, state_dir
from .xinput import XInput


@dataclass(frozen=True)
class Output:
    name: str  # the dummy driver's output
    width: int
    height: int
    x: int  # place on the X screen
    y: int
    primary: bool
    modeline: str  # pixel clock and timings (the dummy driver takes any within its ranges)


# Left: 1280 x 1024; primary: 1920 x 1080; right: 1600 x 900. Tops aligned, so the bounding
# rectangle has gaps below the left and the right monitor.
OUTPUTS = (
    Output("DUMMY1", 1280, 1024, 0, 0, False,
           "108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync"),
    Output("DUMMY0", 1920, 1080, 1280, 0, True,
           "148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync"),
    Output("DUMMY2", 1600, 900, 3200, 0, False,
           "118.25 1600 1696 1856 2112 900 903 908 934 -hsync +vsync"),
)

PRIMARY = next(o for o in OUTPUTS if o.primary)
# Where Windows' (0, 0), the primary monitor's top-left corner, lies on the X screen.
ORIGIN = (PRIMARY.x, PRIMARY.y)
STANDALONE_TRAY_CLASS = "__winex11_standalone_tray"
# What X answers for the input focus when keys go to the window under the pointer.
POINTER_ROOT = 1
TRAY_SLOT = 20


def windows_rect(output, origin=ORIGIN):
    """An output's rectangle in Windows' virtual-desktop coordinates, the primary output's
    top-left corner at `origin` on the X screen."""
    left, top = output.x - origin[0], output.y - origin[1]
    return left, top, left + output.width, top + output.height


def screen_size(outputs=OUTPUTS):
    return (max(o.x + o.width for o in outputs), max(o.y + o.height for o in outputs))


def xorg_config(outputs=OUTPUTS) -> str:
    width, height = screen_size(outputs)
    lines = ['Section "ServerFlags"',
             '    Option "DontVTSwitch" "true"',
             '    Option "AutoAddDevices" "false"',
             'EndSection',
             'Section "Device"',
             '    Identifier "dummy"',
             '    Driver "dummy"',
             '    VideoRam 512000']
    lines += [f'    Option "Monitor-{o.name}" "{o.name}"' for o in outputs]
    lines += ['EndSection']
    for o in outputs:
        mode = f"{o.width}x{o.height}"
        lines += ['Section "Monitor"',
                  f'    Identifier "{o.name}"',
                  '    HorizSync 5.0-1000.0',
                  '    VertRefresh 5.0-200.0',
                  f'    Modeline "{mode}" {o.modeline}',
                  f'    Option "PreferredMode" "{mode}"',
                  '    Option "Enable" "true"',
                  f'    Option "Position" "{o.x} {o.y}"']
        if o.primary:
            lines += ['    Option "Primary" "true"']
        lines += ['EndSection']
    lines += ['Section "Monitor"',
              '    Identifier "default"',
              '    HorizSync 5.0-1000.0',
              '    VertRefresh 5.0-200.0',
              'EndSection',
              'Section "Screen"',
              '    Identifier "screen"',
              '    Device "dummy"',
              '    Monitor "default"',
              '    DefaultDepth 24',
              '    SubSection "Display"',
              '        Depth 24',
              f'        Virtual {width} {height}',
              '    EndSubSection',
              'EndSection']
    return "\n".join(lines) + "\n"


class MultiMonitorDesktop(Desktop):
    """The harness's desktop on three monitors, in a prefix of its own without a virtual desktop.
    Coordinates the tests give and get are Windows' (the primary monitor's top-left corner is
    0, 0); `x_origin` is where that lies on the X screen, for XInput."""

    def __init__(self, outputs=OUTPUTS, **kwargs):
        width, height = screen_size(outputs)
        super().__init__(width=width, height=height,
                         prefix=kwargs.pop("prefix", prefix_for("prefix-monitors")), **kwargs)
        self.outputs = outputs
        primary = next(o for o in outputs if o.primary)
        self.x_origin = (primary.x, primary.y)
        self._folder = state_dir() / "xorg"

    def monitor_rects(self):
        """Each monitor's rectangle in Windows coordinates, primary first."""
        ordered = sorted(self.outputs, key=lambda o: not o.primary)
        return [windows_rect(o, self.x_origin) for o in ordered]

    # -- the X server --------------------------------------------------------------------------

    def _start_xvfb(self):
        self._folder.mkdir(parents=True, exist_ok=True)
        config = self._folder / "xorg.conf"
        config.write_text(xorg_config(self.outputs))
        read_end, write_end = os.pipe()
        # Xorg's own tracking of what it started: a log per server, no VT of its own.
        self._xvfb = subprocess.Popen(
            ["Xorg", "-displayfd", str(write_end), "-config", str(config), "-noreset",
             "-novtswitch", "-sharevts", "-nolisten", "tcp", "-logfile",
             str(self._folder / "xorg.log")],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = commands.first_line(read_end, what="Xorg").strip()
        finally:
            os.close(read_end)
        if not number:
            raise RuntimeError(f"Xorg did not start (see {self._folder / 'xorg.log'})")
        self.display = f":{number}"

    # -- Wine without a virtual desktop --------------------------------------------------------

    def _make_prefix(self):
        super()._make_prefix()
        # Every program gets its own X windows, and Wine reports each output as a monitor.
        commands.run([WINE, "reg", "delete", r"HKCU\Software\Wine\Explorer", "/v", "Desktop",
                      "/f"], env=self.env, timeout=120, check=False)

    def _find_taskbar(self):
        for window in self.agent.windows():
            if window.class_name == STANDALONE_TRAY_CLASS and window.visible:
                return window
        return None

    def _wait_for_taskbar(self, timeout=20):
        """The agent's own icon brings up Wine's tray window."""
        self.taskbar = self.agent.wait_for(self._find_taskbar, timeout=timeout,
                                           what='the "Wine System Tray" window')

    def _tray_client(self):
        origin, (_, _, width, height) = self.agent.client_origin(self.taskbar.hwnd)
        return origin, width, height

    def work_area(self):
        return tuple(int(v) for v in self.agent.call("workarea")[0].split(","))

    def x_window_under_pointer(self) -> int:
        out = commands.run(["xdotool", "getmouselocation"], env={"DISPLAY": self.display})
        fields = dict(word.split(":", 1) for word in out.stdout.decode().split())
        return int(fields.get("window", 0))

    def wait_keyboard_focus(self, hwnd, timeout=10):
        """Waits until keys typed through X reach this window. Without a window manager X keeps
        the focus at PointerRoot, so the pointer is put on the window (its centre, unless it is
        on it already) and the wait is for X to have the window under the pointer."""
        if self.x_focus() != POINTER_ROOT:
            super().wait_keyboard_focus(hwnd, timeout)
            return
        x_window = self.agent.x_window(hwnd)
        assert x_window, f"window {hwnd} has no X window of its own"
        if self.x_window_under_pointer() != x_window:
            window = self.agent.describe(hwnd)
            XInput(self.display, origin=self.x_origin).move(*window.center)
        self.agent.wait_for(lambda: self.x_window_under_pointer() == x_window, timeout=timeout,
                            what="the window under the pointer in X")

    def tray_icon_position(self):
        """The second slot of the tray window: the agent's icon took the first."""
        (left, top), _, height = self._tray_client()
        return left + TRAY_SLOT + TRAY_SLOT // 2, top + height // 2

    def tray_hash(self):
        (left, top), width, height = self._tray_client()
        return self.agent.region_hash(left, top, width, height)
