"""The editor window's controls, found by their ids, and its picture area's coordinates.

Clicks and drags return once X has them; the program handles them in the order given. A test
waits for the effect it checks (wait_pixels, wait_for), and a check that nothing changed follows
a later input whose effect it waited for (anchor)."""

from .agent import WindowInfo

# Control ids of the editor window and its panels.
SURFACE = 1034
SCROLL_V, SCROLL_H = 1049, 1050
TOOL_BUTTONS = {"pointer": 1022, "pen": 1014, "highlight": 1015, "text": 1016, "arrow": 1017,
                "crop": 1018, "redact": 1019, "step": 1030}
UNDO, REDO = 1032, 1031
ACTUAL_SIZE, FIT_TO_WINDOW = 1066, 1065
SWATCHES = {"red": 1035, "burgundy": 1036, "orange": 1037, "amber": 1046, "yellow": 1038,
            "black": 1039, "lime": 1040, "green": 1041, "sky blue": 1042, "blue": 1043,
            "indigo": 1044, "white": 1045}
COLORS = {"red": 0xFF000A, "burgundy": 0x99002F, "orange": 0xFF7E00, "amber": 0xFFC20E,
          "yellow": 0xFFF200, "black": 0x000000, "lime": 0xA8E71D, "green": 0x097800,
          "sky blue": 0x00B7F0, "blue": 0x0020EA, "indigo": 0x2E3699, "white": 0xFFFFFF}
COLOR_WELL = 1026
LOGO = 1012
SBM_GETPOS = 0x00E1
# A marker window shown for a capture, in screen coordinates, and its colour.
MARKER = (600, 300, 700, 380)
MARKER_COLOR = 0x33CC99


class Not:
    """Any colour but this one, for Editor.wait_pixels."""

    def __init__(self, colour):
        self.colour = colour

    def differs(self, colour):
        return colour != self.colour

    def __repr__(self):
        return f"not {self.colour:06x}"


class Editor:
    """Looks at and clicks on the editor of a running Snapwick (harness.snapwick.Snapwick)."""

    def __init__(self, app, xinput):
        self.app = app
        self.agent = app.agent
        self.xinput = xinput

    @property
    def hwnd(self):
        return self.app.editor.hwnd

    def control(self, control_id, parent=None) -> WindowInfo:
        """A direct child of the editor (or of parent) by its id."""
        parent = parent or self.hwnd
        return self.agent.child(parent, control_id, lambda w: w.parent == parent)

    def panel_control(self, control_id):
        """A control of one of the editor's panels (the colour panel, the submit panel...)."""
        editor = self.hwnd
        return self.agent.child(editor, control_id, lambda w: w.parent != editor)

    # -- the picture area ----------------------------------------------------------------------

    def surface_origin(self):
        origin, _ = self.agent.client_origin(self.control(SURFACE).hwnd)
        return origin

    def surface_size(self):
        _, rect = self.agent.client_origin(self.control(SURFACE).hwnd)
        return rect[2], rect[3]

    def to_screen(self, point):
        """A surface client point as a screen point."""
        x0, y0 = self.surface_origin()
        return x0 + point[0], y0 + point[1]

    def pixels(self, surface_points):
        """The colours of surface points, read at once (the surface's place looked up once)."""
        x0, y0 = self.surface_origin()
        return self.agent.pixels([(x0 + x, y0 + y) for x, y in surface_points])

    def wait_pixels(self, expected, timeout=10, what=None):
        """Waits until each surface point of {point: colour} shows its colour (0xRRGGBB, or
        Not(colour) for any other); returns the colours read last."""
        points = list(expected)
        x0, y0 = self.surface_origin()
        screen = [(x0 + x, y0 + y) for x, y in points]

        def read():
            colours = self.agent.pixels(screen)
            ok = all(want.differs(colour) if isinstance(want, Not) else colour == want
                     for want, colour in zip(expected.values(), colours))
            return colours if ok else None

        return self.agent.wait_for(read, timeout=timeout,
                                   what=what or f"the picture area to show {expected}")

    def drag(self, start, end, steps=8):
        """A drag on the picture area, in surface coordinates."""
        self.xinput.drag(self.to_screen(start), self.to_screen(end), steps=steps)

    def click(self, point, button=1):
        self.xinput.click(*self.to_screen(point), button=button)

    # -- the right column ----------------------------------------------------------------------

    def choose_tool(self, name):
        self.xinput.click(*self.control(TOOL_BUTTONS[name]).center)

    def choose_color(self, name):
        self.xinput.click(*self.panel_control(SWATCHES[name]).center)

    def click_control(self, control_id):
        self.xinput.click(*self.control(control_id).center)

    def control_hash(self, control_id):
        left, top, right, bottom = self.control(control_id).rect
        return self.agent.region_hash(left, top, right - left, bottom - top)

    def anchor(self, tool):
        """Input whose effect is waited for: a click on the button of a tool that is not the
        chosen one, until the button looks different. The editor handles its input in order, so
        everything typed or clicked into it before has been handled when this returns: what a
        test finds unchanged then stays unchanged."""
        before = self.control_hash(TOOL_BUTTONS[tool])
        self.choose_tool(tool)
        self.agent.wait_for(lambda: self.control_hash(TOOL_BUTTONS[tool]) != before,
                            what=f"the {tool} tool's button to change")

    def choose_from_context_menu(self, text, point=(500, 500)):
        """A right click on the picture, then a click on the item with this text."""
        from . import menus  # the menus' helpers name this module's neighbours

        self.click(point, button=3)
        menus.choose(self.agent, self.xinput,
                     menus.items(self.agent, self.app.exe, menus.CONTEXT_MENU), text)

    def scroll_position(self, bar_id):
        return self.agent.send(self.control(bar_id).hwnd, SBM_GETPOS)


def show_marker(agent, rect, rgb):
    """A coloured window on the screen, to find again in a capture."""
    left, top, right, bottom = rect
    return agent.marker(left, top, right - left, bottom - top, rgb)


def close_marker(agent, hwnd):
    agent.close_window(hwnd)


def capture(desktop, app, xinput, marker=MARKER, color=MARKER_COLOR, clicks=1):
    """Shows a coloured marker, takes a screenshot with a click (or `clicks` clicks) on the icon
    and removes the marker again; returns once the editor shows the marker where it was on the
    screen (at actual size and unscrolled, picture pixel (x, y) is surface pixel (x, y))."""
    agent = desktop.agent
    from .tray import point_at_icon  # the tray's helpers show markers with this module's

    hwnd = show_marker(agent, marker, color)
    xinput.click(*point_at_icon(desktop, xinput), repeat=clicks)
    app.wait_visible()
    close_marker(agent, hwnd)
    editor = Editor(app, xinput)
    inside = ((marker[0] + marker[2]) // 2, (marker[1] + marker[3]) // 2)
    editor.wait_pixels({inside: color}, what="the capture with the marker in the editor")
    return editor
