"""Large work for the editor: a Wine desktop of any size beside the session's, and annotations
drawn by posting the drawing surface the mouse messages a drag would bring, a thousand in
seconds instead of minutes of real input."""

from pathlib import Path

from .fakes import FakePathDesktop

WM_COMMAND = 0x0111
WM_MOUSEMOVE = 0x0200
WM_LBUTTONDOWN = 0x0201
WM_LBUTTONUP = 0x0202
WM_HSCROLL = 0x0114
WM_VSCROLL = 0x0115
MK_LBUTTON = 0x0001
SB_PAGEDOWN = 3
SB_BOTTOM = 7
SBM_SETPOS = 0x00E0
SBM_GETPOS = 0x00E1
SBM_GETRANGE = 0x00E3

IDC_BTN_PEN, IDC_BTN_HIGHLIGHT, IDC_BTN_ARROW = 1014, 1015, 1017
IDC_BTN_UNDO, IDC_BTN_REDO = 1032, 1031
IDC_BTN_ACTUAL_SIZE, IDC_BTN_FIT_TO_WINDOW = 1066, 1065
DRAWING_TOOLS = (IDC_BTN_PEN, IDC_BTN_HIGHLIGHT, IDC_BTN_ARROW)


class SizedDesktop(FakePathDesktop):
    """A Wine desktop of its own size, on its own X display, sharing the session's prefix and
    wineserver (see FakePathDesktop); nothing extra on its PATH."""

    def __init__(self, session, width, height, name="SnapwickBig"):
        super().__init__(session, Path(session.build) / "e2e-work" / "sized-desktop-bin", name)
        self.width = width
        self.height = height


def lparam(x, y):
    return (y & 0xFFFF) << 16 | (x & 0xFFFF)


def drag_messages(surface, start, end):
    """Press, two moves and a release on the surface, in its client pixels."""
    (x0, y0), (x1, y1) = start, end
    return [(surface, WM_LBUTTONDOWN, MK_LBUTTON, lparam(x0, y0)),
            (surface, WM_MOUSEMOVE, MK_LBUTTON, lparam((x0 + x1) // 2, (y0 + y1) // 2)),
            (surface, WM_MOUSEMOVE, MK_LBUTTON, lparam(x1, y1)),
            (surface, WM_LBUTTONUP, 0, lparam(x1, y1))]


def post_many(agent, messages):
    """Posts (hwnd, message, wParam, lParam) tuples in one burst through the agent."""
    agent.call("post_many", *[word for message in messages for word in message])


def post_annotations(agent, editor, surface, count, area, batch=100):
    """`count` items, the drawing tools in turn, spread over the surface area (width, height),
    posted in bursts of `batch` items."""
    width, height = area
    messages = []
    for i in range(count):
        if i % batch == 0:
            if messages:
                post_many(agent, messages)
                messages = []
            messages.append((editor, WM_COMMAND, DRAWING_TOOLS[(i // batch) % len(DRAWING_TOOLS)],
                             0))
        x = 10 + (i * 37) % max(1, width - 80)
        y = 10 + (i * 53) % max(1, height - 80)
        messages += drag_messages(surface, (x, y), (x + 30 + i % 40, y + 20 + i % 30))
    post_many(agent, messages)


def wait_queue_drained(agent, scroll_bar, marker, timeout=120):
    """Posts a mark behind everything posted so far to the program's thread (a scroll bar
    position) and waits until it has been handled."""
    agent.post(scroll_bar, SBM_SETPOS, marker, 1)
    agent.wait_for(lambda: agent.send(scroll_bar, SBM_GETPOS) == marker, timeout=timeout,
                   interval=0.2, what="the posted input to be handled")
