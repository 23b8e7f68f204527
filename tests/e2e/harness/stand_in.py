"""A stand-in for a running Snapwick that hangs: a process of the agent's that holds Snapwick's
single-instance mutex and owns a hidden window with the editor's title, and never ends. Its
window counts the quit requests it receives."""

from .snapwick import EDITOR_TITLE

WM_APP = 0x8000
QUIT_REQUEST_COUNT = WM_APP + 1  # answered with the number of quit requests received


class HungInstance:
    def __init__(self, agent):
        self.agent = agent
        self.pid = int(agent.call("stub_instance")[0])
        self.hwnd = agent.wait_for(
            lambda: next((w.hwnd for w in agent.windows()
                          if w.pid == self.pid and w.title == EDITOR_TITLE), None),
            what="the stand-in's window")

    def quit_requests(self) -> int:
        return self.agent.send(self.hwnd, QUIT_REQUEST_COUNT)

    def running(self) -> bool:
        return self.agent.wait(self.pid, 0) is None

    def end(self):
        self.agent.terminate(self.pid)
        self.agent.wait(self.pid, 5)
