"""Submitting a capture from the editor as a person does: the submit panel, the upload dialog
and the failure box, found by their control ids and operated with real clicks and keys."""

import random
from contextlib import contextmanager
from pathlib import Path

from .desktop import windows_path
from .snapwick import dialog_texts, find_dialog

WM_COMMAND = 0x0111
WM_CLOSE = 0x0010
BM_GETCHECK = 0x00F0
PBM_GETPOS = 0x0408
WM_SYSCOMMAND = 0x0112
SC_MAXIMIZE = 0xF030
IDOK = 1

IDC_BTN_PEN = 1014
IDC_SURFACE = 1034
IDC_SUBMIT_FRAME = 1021
IDC_RADIO_CREATE_CR = 1022
IDC_RADIO_ADD_TO_CR = 1023
IDC_WORK_ORDER = 1024
IDC_BTN_SUBMIT = 1025

UPLOAD_CAPTION = "Uploading to Korvelnet"
IDC_UPLOAD_CANCEL = 1028
IDC_UPLOAD_PROGRESS = 1053
IDC_UPLOAD_TARGET = 1063

TRANSFER_FAILED = "There was a problem while uploading. Transfer failed!"


class SubmitPanel:
    """The submit panel inside the editor's frame 1021."""

    def __init__(self, agent, xinput, editor_hwnd):
        self.agent = agent
        self.xinput = xinput
        frame = agent.child(editor_hwnd, IDC_SUBMIT_FRAME)
        self.hwnd = next(w.hwnd for w in agent.windows(frame.hwnd) if w.class_name == "#32770")

    def control(self, control_id):
        return self.agent.child(self.hwnd, control_id)

    def click(self, control_id):
        self.xinput.click(*self.control(control_id).center)

    def checked(self, control_id) -> bool:
        return self.agent.send(self.control(control_id).hwnd, BM_GETCHECK) == 1

    def state(self):
        """(Create CR checked, Add to existing CR checked, field text, field enabled)."""
        field = self.control(IDC_WORK_ORDER)
        return (self.checked(IDC_RADIO_CREATE_CR), self.checked(IDC_RADIO_ADD_TO_CR),
                field.title, field.enabled)

    def type_work_order(self, text):
        """Clicks into the field (which chooses "Add to existing CR"), empties it, types."""
        self.click(IDC_WORK_ORDER)
        self.xinput.key("ctrl+a", "BackSpace")
        if text:
            self.xinput.type(text)
        self.agent.wait_for(lambda: self.control(IDC_WORK_ORDER).title == text,
                            what="the typed work order")

    def submit(self):
        self.click(IDC_BTN_SUBMIT)


def upload_dialog(agent, pid):
    return find_dialog(agent, UPLOAD_CAPTION, pid)


def wait_upload_dialog(agent, pid, timeout=10):
    return agent.wait_for(lambda: upload_dialog(agent, pid), timeout=timeout,
                          what="the upload dialog")


def failure_box(agent, pid):
    box = find_dialog(agent, "Error", pid)
    return box if box is not None and TRANSFER_FAILED in dialog_texts(agent, box.hwnd) else None


def dismiss(agent, box):
    agent.post(box.hwnd, WM_COMMAND, IDOK)
    agent.wait_for(lambda: agent.describe(box.hwnd) is None, what="the box to close")


def draw_pen_stroke(agent, xinput, editor_hwnd, start=(100, 100), end=(400, 100)):
    """Chooses the pen and draws a line; points are in the picture area's client pixels, which
    at actual size are the picture's pixels."""
    xinput.click(*agent.child(editor_hwnd, IDC_BTN_PEN).center)
    left, top, _, _ = agent.child(editor_hwnd, IDC_SURFACE).rect
    xinput.drag((left + start[0], top + start[1]), (left + end[0], top + end[1]))


def _dark(color):
    return color is not None and (color >> 16) + (color >> 8 & 0xFF) + (color & 0xFF) < 150


def shows_text(agent, left, top, width, height):
    """Dark text on white across a rectangle of the screen."""
    colours = agent.pixels([(x, y) for y in range(top + 20, top + height, 37)
                            for x in range(left + 20, left + width, 7)])
    return (sum(1 for c in colours if _dark(c)) > 20
            and sum(1 for c in colours if c == 0xFFFFFF) > len(colours) // 2)


@contextmanager
def busy_screen(agent, work_dir: Path):
    """A maximized Notepad full of random text for the next capture: its JPEG is hundreds of
    kilobytes instead of the plain desktop's twenty-odd, far more than a stalled connection
    buffers."""
    rnd = random.Random(4711)
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#@%&*"
    text = work_dir / "busy-screen.txt"
    text.write_text("\r\n".join("".join(rnd.choice(alphabet) for _ in range(220))
                                for _ in range(80)))
    pid = agent.spawn(f'notepad.exe "{windows_path(text)}"')
    try:
        window = agent.wait_for(lambda: next((w for w in agent.windows()
                                              if w.pid == pid and w.visible), None),
                                what="Notepad")
        agent.post(window.hwnd, WM_SYSCOMMAND, SC_MAXIMIZE)
        agent.wait_for(lambda: agent.describe(window.hwnd).rect[2] >= 1200,
                       what="Notepad to fill the screen")
        # Painted: dark text on white (not the desktop behind a Notepad that has not painted
        # yet, nor a blank Notepad).
        agent.wait_for(lambda: shows_text(agent, 0, 400, 1000, 500),
                       what="Notepad's text on the screen")
        yield
    finally:
        agent.terminate(pid)
        agent.wait(pid, 5)
