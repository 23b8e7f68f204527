"""Large work for the editor: a Wine desktop of any size beside the session's, and annotations
drawn by posting the drawing surface the mouse messages a drag would bring, a thousand in
seconds instead of minutes of real input."""

from .agent import AgentError
from .fakes import FakePathDesktop
from .posted_editor import TOOLS, WM_COMMAND, drag_messages

WM_HSCROLL = 0x0114
WM_VSCROLL = 0x0115
SB_BOTTOM = 7
SBM_SETPOS = 0x00E0
SBM_GETPOS = 0x00E1

DRAWING_TOOLS = (TOOLS["pen"], TOOLS["highlight"], TOOLS["arrow"])


class SizedDesktop(FakePathDesktop):
    """A Wine desktop of its own size, on its own X display, sharing the session's prefix and
    wineserver (see FakePathDesktop); nothing extra on its PATH."""

    def __init__(self, session, width, height, name="SnapwickBig"):
        super().__init__(session, session.work_root / "sized-desktop-bin", name)
        self.width = width
        self.height = height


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
        messages += drag_messages(surface, (x, y), (x + 30 + i % 40, y + 20 + i % 30), 2)
    post_many(agent, messages)


def wait_queue_drained(agent, scroll_bar, marker, timeout=120):
    """Posts a mark behind everything posted so far to the program's thread (a scroll bar
    position) and waits until it has been handled."""
    agent.post(scroll_bar, SBM_SETPOS, marker, 1)

    def handled():
        try:
            return agent.send(scroll_bar, SBM_GETPOS) == marker
        except AgentError as error:
            # The thread was still busy with the work for one whole send: not handled yet.
            if "send-timeout" in str(error):
                return False
            raise

    agent.wait_for(handled, timeout=timeout, interval=0.2, what="the posted input to be handled")
