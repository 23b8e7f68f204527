"""Big work in one editor session: the capture of a 7680 x 4320 desktop with annotations (a
thousand of them on this size are drawn in the Win32 layer tests), shown at both zooms, scrolled
to its far corner, saved as JPEG, and every annotation undone and redone. The program keeps
answering and saves the whole picture; what its memory does meanwhile is measured and checked
against three times the picture's bytes after each step."""

import shutil
import time
from pathlib import Path

import pytest
from PIL import Image

from harness import linux_process
from harness.agent import AgentError
from harness.big_work import (SB_BOTTOM, SBM_GETPOS, SBM_SETPOS, WM_HSCROLL, WM_VSCROLL,
                              SizedDesktop, post_annotations, post_many, wait_queue_drained)
from harness.desktop import windows_path
from harness.editor import SCROLL_H, SCROLL_V, SURFACE
from harness.posted_editor import (ACTUAL_SIZE, FILE_NAME_FIELD, FIT_TO_WINDOW, IDOK, REDO,
                                   SAVE_BUTTON, UNDO, WM_COMMAND, click_panel_button)
from harness.saving import wait_whole_jpeg
from harness.snapwick import SETTINGS_ROOT, Snapwick, wait_dialog
from harness.tray import click_icon
from harness.xinput import XInput

# Memory figures: measured with nothing else running beside.
pytestmark = pytest.mark.alone

WIDTH, HEIGHT = 7680, 4320
PICTURE_BYTES = WIDTH * HEIGHT * 4
# Each committed annotation repaints the whole picture area, about 2 s at this size under Wine:
# the thousand annotations on this size are drawn in the Win32 layer tests instead.
ANNOTATIONS = 6
WM_NULL = 0x0000
COPY_TO_CLIPBOARD = 32780
CF_DIB = 8


@pytest.fixture(scope="module")
def big(desktop):
    sized = SizedDesktop(desktop, WIDTH, HEIGHT).start()
    yield sized
    sized.stop()


def answers(agent, hwnd, timeout=120):
    """The program answers a message (a paint of this size keeps it busy for a while; a hung
    program never answers)."""
    def answered():
        try:
            agent.send(hwnd, WM_NULL)
            return True
        except AgentError:
            return False

    agent.wait_for(answered, timeout=timeout, what="the program to answer")


def test_big_capture_annotated_zoomed_scrolled_saved_undone_and_redone(big, desktop):
    agent = big.agent
    xinput = XInput(big.display)
    work = desktop.work_root / "big-work"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    agent.reg_delete_tree(SETTINGS_ROOT)
    app = Snapwick(big).start()
    try:
        big.wait_tray_icon()
        process = linux_process.find("Snapwick.exe", f"DISPLAY={big.display}")
        assert process is not None
        before = linux_process.memory_bytes(process, "VmRSS")

        started = time.monotonic()
        click_icon(big, xinput)
        editor = app.wait_visible(timeout=30)
        capture_seconds = time.monotonic() - started

        surface = next(w for w in agent.windows(editor.hwnd) if w.control_id == SURFACE)
        bar_h = next(w for w in agent.windows(editor.hwnd) if w.control_id == SCROLL_H)
        bar_v = next(w for w in agent.windows(editor.hwnd) if w.control_id == SCROLL_V)
        _, rect = agent.client_origin(surface.hwnd)
        started = time.monotonic()
        post_annotations(agent, editor.hwnd, surface.hwnd, ANNOTATIONS, (rect[2], rect[3]))
        wait_queue_drained(agent, bar_v.hwnd, 3)
        annotate_seconds = time.monotonic() - started
        big.screenshot("big-work-annotated")
        resident = {"annotated": linux_process.memory_bytes(process, "VmRSS")}
        highest = {"captured and annotated": linux_process.memory_bytes(process, "VmHWM")}

        # Scrolled to the far corner at actual size (the editor fills this screen, so the
        # picture is only a little larger than its area), then the whole picture fitted in.
        agent.post(bar_v.hwnd, SBM_SETPOS, 0, 1)
        for bar, message in ((bar_h, WM_HSCROLL), (bar_v, WM_VSCROLL)):
            agent.post(editor.hwnd, message, SB_BOTTOM, bar.hwnd)
            agent.wait_for(lambda: agent.send(bar.hwnd, SBM_GETPOS) > 0,
                           what="the scroll to the far end")
        answers(agent, editor.hwnd)
        big.screenshot("big-work-far-corner")
        for command in (FIT_TO_WINDOW, ACTUAL_SIZE, FIT_TO_WINDOW):
            agent.post(editor.hwnd, WM_COMMAND, command)
            answers(agent, editor.hwnd)
        big.screenshot("big-work-fitted")
        resident["zoomed and scrolled"] = linux_process.memory_bytes(process, "VmRSS")
        highest["zoomed and scrolled"] = linux_process.memory_bytes(process, "VmHWM")

        # Saved through the save dialog: the whole picture with its annotations.
        target = work / "big.jpg"
        # The highest resident size from here on is the save's own.
        before_saving = linux_process.memory_bytes(process, "VmRSS")
        (Path("/proc") / str(process) / "clear_refs").write_text("5")
        started = time.monotonic()
        # The submit panel's Save button, clicked by message: a full repaint of this size may
        # still be under way and take keys typed meanwhile elsewhere.
        click_panel_button(agent, editor.hwnd, SAVE_BUTTON)
        dialog = wait_dialog(agent, "Save As", pid=app.pid, timeout=60)
        field = next(w for w in agent.windows(dialog.hwnd) if w.control_id == FILE_NAME_FIELD)
        agent.set_text(field.hwnd, windows_path(target))
        agent.post(dialog.hwnd, WM_COMMAND, IDOK)
        wait_whole_jpeg(agent, target, timeout=120)
        answers(agent, editor.hwnd)
        save_seconds = time.monotonic() - started
        resident["saved"] = linux_process.memory_bytes(process, "VmRSS")
        highest["saved"] = linux_process.memory_bytes(process, "VmHWM")
        saving_peak = highest["saved"]
        with Image.open(target) as image:
            assert image.format == "JPEG" and image.size == (WIDTH, HEIGHT)

        # Every annotation undone and redone (the core tests take ten thousand steps natively).
        started = time.monotonic()
        for command in (UNDO, REDO):
            post_many(agent, [(editor.hwnd, WM_COMMAND, command, 0)] * (ANNOTATIONS + 5))
            wait_queue_drained(agent, bar_v.hwnd, 4 if command == UNDO else 5,
                               timeout=240)
        undo_seconds = time.monotonic() - started
        answers(agent, editor.hwnd)
        resident["undone and redone"] = linux_process.memory_bytes(process, "VmRSS")

        peak = linux_process.memory_bytes(process, "VmHWM")
        print(f"capture {capture_seconds:.1f} s, {ANNOTATIONS} annotations "
              f"{annotate_seconds:.1f} s, save {save_seconds:.1f} s, undo and redo "
              f"{undo_seconds:.1f} s; resident before {before >> 20} MiB, after each step "
              f"{ {step: size >> 20 for step, size in resident.items()} } MiB, "
              f"at the highest {peak >> 20} MiB, by step "
              f"{ {step: size >> 20 for step, size in highest.items()} } MiB")

        # Copied (the context menu's command), after the figures above: the clipboard is
        # promised its formats and the program keeps one copy of the picture; a format is made
        # only when it is asked for. What the rendered formats then hold is the clipboard's.
        agent.call("clipboard_clear")
        before_copying = linux_process.memory_bytes(process, "VmRSS")
        (Path("/proc") / str(process) / "clear_refs").write_text("5")
        agent.post(editor.hwnd, WM_COMMAND, COPY_TO_CLIPBOARD)
        agent.wait_for(lambda: CF_DIB in [int(w) for w in agent.call("clipboard_formats")],
                       timeout=120, what="the picture's formats on the clipboard")
        answers(agent, editor.hwnd)
        copying_peak = linux_process.memory_bytes(process, "VmHWM") - before_copying
        copy_held = linux_process.memory_bytes(process, "VmRSS") - before_copying
        # What a pasting program reads: the whole picture as PNG and as a 24-bit DIB.
        pasted = work / "pasted.png"
        words = agent.call("clipboard_data", "png", windows_path(pasted))
        with Image.open(pasted) as image:
            assert image.format == "PNG" and image.size == (WIDTH, HEIGHT)
            assert int(words[0]) == pasted.stat().st_size
        pasted.unlink()
        words = agent.call("clipboard_data", "dib", windows_path(work / "pasted.bmp"))
        assert int(words[0]) == 40 + WIDTH * 3 * HEIGHT
        (work / "pasted.bmp").unlink()
        answers(agent, editor.hwnd)
        print(f"copy: peak {copying_peak >> 20} MiB, held {copy_held >> 20} MiB over before")

        app.quit(30)
    finally:
        if app.running():
            app.kill()
        agent.reg_delete_tree(SETTINGS_ROOT)
        shutil.rmtree(work, ignore_errors=True)

    # After each step the resident size has grown by at most three times the picture's bytes:
    # the picture, the editor's window on this screen, and a composition strip of at most
    # 32 MiB (measured: 2.3 annotated, 2.8 fitted, 2.3 saved). Saving adds no picture of its
    # own: the JPEG is encoded from the composition strips as they are made, so while saving
    # the process grows by at most half a picture over what it held before (measured: a fifth,
    # 26 MiB). The highest over the whole run (measured 3.0, after the fitted paints) is
    # bounded apart.
    for step, size in resident.items():
        assert size - before <= 3 * PICTURE_BYTES, step
    assert saving_peak - before_saving <= 0.5 * PICTURE_BYTES
    # Copying composes straight into the one copy the program keeps for the clipboard: it
    # holds one picture more, and never two (measured: see the README).
    assert copy_held <= 1.25 * PICTURE_BYTES
    assert copying_peak <= 1.5 * PICTURE_BYTES
    assert peak - before <= 3.25 * PICTURE_BYTES
