"""Driving the editor of a running Snapwick with posted messages: the same messages a click on
the icon, a click on a button or a drag on the picture causes, sent by the agent straight to the
windows instead of through the X server and Wine's input handling.

For tests that repeat an editing session many times or draw a great many items, where the time
of real input would dominate and the path of the input is not what is tested (the editor tests
drive the same commands with real input). Posted messages are handled in the order they were
posted, so waiting for the effect of the last one (the editor hidden, a dialog shown) waits for
all of them."""

from pathlib import Path

from .desktop import windows_path
from .saving import wait_whole_jpeg

WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_MOUSEMOVE = 0x0200
WM_LBUTTONDOWN = 0x0201
WM_LBUTTONUP = 0x0202
MK_LBUTTON = 0x0001
IDOK = 1
UM_TRAY_NOTIFY = 1025
TRAY_ICON_ID = 224
BN_CLICKED = 0
SAVE_BUTTON = 1027  # of the submit panel

SURFACE = 1034
TEXT_EDIT = 1052
TOOLS = {"pointer": 1022, "pen": 1014, "highlight": 1015, "text": 1016, "arrow": 1017,
         "crop": 1018}
UNDO, REDO = 1032, 1031
ACTUAL_SIZE, FIT_TO_WINDOW = 1066, 1065
ID_CTX_DELETE_ITEM = 32778
ID_CTX_COPY = 32780
FILE_NAME_FIELD = 0x47C


def lparam(point):
    x, y = point
    return (y & 0xFFFF) << 16 | (x & 0xFFFF)


def drag_messages(surface, start, end, steps=3):
    """(hwnd, message, wParam, lParam) of a drag on the surface in its client pixels: a press,
    `steps` moves evenly to the end, a release."""
    (x0, y0), (x1, y1) = start, end
    moves = [(surface, WM_MOUSEMOVE, MK_LBUTTON,
              lparam((x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)))
             for i in range(1, steps + 1)]
    return ([(surface, WM_LBUTTONDOWN, MK_LBUTTON, lparam(start))] + moves +
            [(surface, WM_LBUTTONUP, 0, lparam(end))])


class PostedEditor:
    def __init__(self, app):
        self.app = app
        self.agent = app.agent
        # The editor window lives as long as the program.
        self.hwnd = app.editor.hwnd
        self._surface = None

    def visible(self):
        window = self.agent.describe(self.hwnd)
        return window is not None and window.visible

    @property
    def surface(self):
        if self._surface is None:
            self._surface = next(w.hwnd for w in self.agent.windows(self.hwnd)
                                 if w.control_id == SURFACE and w.parent == self.hwnd)
        return self._surface

    def post(self, message, wparam=0, lparam_=0, hwnd=None):
        self.agent.post(hwnd or self.hwnd, message, wparam, lparam_)

    # -- the editor's life ---------------------------------------------------------------------

    def capture(self, timeout=20):
        """A left click on the icon: a new capture, shown in the editor."""
        self.post(UM_TRAY_NOTIFY, TRAY_ICON_ID, WM_LBUTTONDOWN)
        self.agent.wait_for(self.visible, timeout=timeout, what="the editor to show the capture")

    def hide(self, timeout=20):
        self.post(WM_CLOSE)
        self.agent.wait_for(lambda: not self.visible(), timeout=timeout,
                            what="the editor to hide")

    def command(self, control_id):
        """A click on a button of the editor (or a menu command)."""
        self.post(WM_COMMAND, control_id)

    def tool(self, name):
        self.command(TOOLS[name])

    # -- the picture area (surface client coordinates) -----------------------------------------

    def drag(self, start, end, steps=3):
        for hwnd, message, wparam, lparam_ in drag_messages(self.surface, start, end, steps):
            self.post(message, wparam, lparam_, hwnd)

    def click(self, point):
        self.post(WM_LBUTTONDOWN, MK_LBUTTON, lparam(point), self.surface)
        self.post(WM_LBUTTONUP, 0, lparam(point), self.surface)

    def type_into_open_text(self, text, timeout=10):
        """Fills the text panel that the last text box opened."""
        edit = self.agent.wait_for(
            lambda: next((w for w in self.agent.windows(self.surface)
                          if w.control_id == TEXT_EDIT and w.visible), None),
            timeout=timeout, interval=0.02, what="the text panel")
        self.agent.set_text(edit.hwnd, text)

    # -- ways out ------------------------------------------------------------------------------

    def save_to(self, path: Path, timeout=20):
        """The save dialog, given a file name and confirmed; waits for the file."""
        click_panel_button(self.agent, self.hwnd, SAVE_BUTTON)
        dialog = self.agent.wait_for(lambda: self.agent.find("Save As", "#32770"),
                                     timeout=timeout, interval=0.02, what="the save dialog")
        field = self.agent.wait_for(
            lambda: next((w for w in self.agent.windows(dialog) if w.control_id == FILE_NAME_FIELD),
                         None), timeout=timeout, interval=0.02, what="the file name field")
        self.agent.set_text(field.hwnd, windows_path(path))
        self.agent.post(dialog, WM_COMMAND, IDOK)
        self.agent.wait_for(lambda: self.agent.describe(dialog) is None, timeout=timeout,
                            interval=0.02, what="the save dialog to close")
        wait_whole_jpeg(self.agent, path, timeout)


def click_panel_button(agent, editor, button_id):
    """What a click on a button of the editor's submit panel makes the button tell the panel
    (the editor takes its private commands only from the panel itself)."""
    button = next(w for w in agent.windows(editor)
                  if w.control_id == button_id and w.class_name.lower() == "button")
    agent.post(button.parent, WM_COMMAND, button_id | BN_CLICKED << 16, button.hwnd)


def session(editor: PostedEditor, saved: Path):
    """One editing session: a capture, every kind of item (pen, highlight, arrow, text, crop),
    delete, undo, redo, both zoom modes, the picture to the clipboard and to a file, and the
    editor hidden again. What is exported is the whole capture with every item but the pen's."""
    editor.capture()
    editor.tool("pen")
    editor.drag((40, 40), (160, 90), steps=6)
    editor.tool("highlight")
    editor.drag((60, 120), (220, 200))
    editor.tool("arrow")
    editor.drag((300, 60), (420, 160))
    editor.tool("text")
    editor.drag((260, 220), (420, 280))
    editor.type_into_open_text("Leak check\r\nsecond line")
    editor.tool("pointer")
    # A click beside every item ends the typing; then the arrow is moved by its body.
    editor.click((600, 400))
    editor.drag((360, 110), (380, 130))
    editor.tool("crop")
    editor.drag((20, 20), (500, 350))
    # The new crop is selected: it goes, then the first item (the pen's), which a delete
    # selects next.
    editor.command(ID_CTX_DELETE_ITEM)
    editor.command(ID_CTX_DELETE_ITEM)
    editor.command(UNDO)
    editor.command(UNDO)
    editor.command(REDO)
    editor.command(REDO)
    editor.command(FIT_TO_WINDOW)
    editor.command(ACTUAL_SIZE)
    editor.command(ID_CTX_COPY)
    editor.save_to(saved)
    editor.hide()


# Wine's common file dialog keeps one handle of this registry key open for every file it returns
# (its list of recent folders); the program cannot close it, and Windows does not leak it.
WINE_FILE_DIALOG_LEAK = r"ComDlg32\LastVisitedMRU"


def resources(agent, pid) -> dict:
    """What a process holds, read from outside it: GDI objects (its GDI handle table, as
    GetGuiResources is a stub under Wine), its windows (the bulk of its user objects), its kernel
    handles (the system's handle list, as GetProcessHandleCount reports nothing under Wine), the
    same without the file dialog's leaked key, and its working set in bytes."""
    return {"gdi": int(agent.call("gdi_handles", pid)[0]),
            "windows": int(agent.call("window_count", pid)[0]),
            "handles": int(agent.call("kernel_handles", pid)[0]),
            "own_handles": int(agent.call("kernel_handles", pid, WINE_FILE_DIALOG_LEAK)[0]),
            "working_set": agent.resources(pid)["working_set"]}
