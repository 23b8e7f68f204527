"""Runs Snapwick's benchmarks under Wine and writes what they found.

Each figure is Snapwick's time (or memory) divided by a baseline taken in the same run, on the
same Wine, at the same screen size: absolute times on a shared machine say little. The
baselines are the small programs of bench/baselines, curl, and Snapwick itself at the smallest
screen. Snapwick and the baselines note their times in a trace file named by SNAPWICK_TRACE
(src/win32/trace_win.h); memory and CPU time are read from /proc.

Usage: run_bench.py [--quick] [--stages ...] [--only SIZE ...] [--out FILE]. scripts/bench.sh
builds what this needs first. A stage that cannot run is shown as such in the table and makes
the command end with status 1.
"""

import argparse
import dataclasses
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import annotate, linux_process  # noqa: E402
from harness.big_work import post_many  # noqa: E402
from harness.demo_server import DemoServer  # noqa: E402
from harness.desktop import Desktop, windows_path  # noqa: E402
from harness.fake_browser import FakeBrowser  # noqa: E402
from harness.monitors import OUTPUTS, PRIMARY, MultiMonitorDesktop  # noqa: E402
from harness.pictures import clipboard_picture  # noqa: E402
from harness.agent import AgentError  # noqa: E402
from harness.posted_editor import (MK_LBUTTON, UNDO, WM_LBUTTONDOWN, WM_LBUTTONUP,  # noqa: E402
                                   WM_MOUSEMOVE, lparam)
from harness.saving import file_name_field, wait_whole_jpeg  # noqa: E402
from harness.snapwick import COMMON, SERVERS, SETTINGS_ROOT, Snapwick, wait_dialog  # noqa: E402
from harness.upload import SubmitPanel, failure_box  # noqa: E402
from harness.xinput import XInput  # noqa: E402

SIZES = [(1280, 1024), (1920, 1080), (3840, 2160)]
# The stages at each of those sizes.
STAGES_AT = [("capture", "drag", "idle"), ("capture",), ("capture", "drag", "export", "memory")]
# The picture whose saving the peak memory is measured at.
BIG_SIZE = (7680, 4320)
WM_NULL = 0x0000
WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_APP = 0x8000
IDOK = 1
UM_QUIT_REQUEST = 1124
BASELINE_CAPTURE_TITLE = "Snapwick bench capture"
BASELINE_PART_TITLE = "Snapwick bench part"
# The tray menu's "Capture a part...", and the window it shows.
ID_TRAY_CAPTURE_PART = 32776
PART_CHOOSER_CLASS = "SnapwickPartChooser"
WM_KEYDOWN = 0x0100
VK_ESCAPE = 0x1B
# Random grey noise in blocks of this many pixels makes a 3840 x 2160 capture a JPEG of about
# 5 MB, the size the upload is timed at.
NOISE_BLOCK = 2


def median(values):
    return statistics.median(values) if values else None


class Trace:
    """A trace file one program writes: lines of "microseconds event"."""

    def __init__(self, path: Path):
        self.path = path
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("")

    def events(self):
        events = []
        for line in self.path.read_text().splitlines():
            stamp, _, name = line.partition(" ")
            if stamp.isdigit():
                events.append((int(stamp), name))
        return events

    def count(self):
        return len(self.events())

    def wait(self, since, name, count=1, timeout=60):
        """The events after the first `since` once `count` of them are called `name`."""
        deadline = time.monotonic() + timeout
        while True:
            events = self.events()[since:]
            if sum(1 for _, n in events if n == name) >= count:
                return events
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.path.name}: no {count} x {name} (have {events[-5:]})")
            time.sleep(0.02)


def interval(events, start, end):
    """Milliseconds from the first `start` to the first `end` after it."""
    begun = None
    for stamp, name in events:
        if name == start and begun is None:
            begun = stamp
        elif name == end and begun is not None:
            return (stamp - begun) / 1000.0
    raise ValueError(f"no {start} .. {end} in the trace")


def pairs(events, start, end):
    """Milliseconds of every `start` .. `end` pair."""
    found, begun = [], None
    for stamp, name in events:
        if name == start:
            begun = stamp
        elif name == end and begun is not None:
            found.append((stamp - begun) / 1000.0)
            begun = None
    return found


# -- processes seen from Linux ------------------------------------------------------------------

def cpu_ns(pid: int) -> int:
    """CPU time of all the process's threads so far, in nanoseconds (the scheduler's count)."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, IndexError, ValueError):
            continue
    return total


# -- the run ------------------------------------------------------------------------------------

class Run:
    def __init__(self, args):
        self.args = args
        self.reps = 3 if args.quick else args.reps
        self.build = ROOT / "build"
        self.work = self.build / "bench" / "work"
        shutil.rmtree(self.work, ignore_errors=True)
        self.work.mkdir(parents=True)
        self.prefix = self.build / "bench" / "wine"
        self.baselines = self.build / "win64" / "bench" / "baselines"
        self.results = {"figures": [], "measurements": {}}
        self.failures = []
        self.traces = 0

    def log(self, text):
        print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)

    def new_trace(self, name):
        self.traces += 1
        return Trace(self.work / f"{self.traces:02d}-{name}.trace")

    def spawn_traced(self, trace: Trace, command_line):
        self.agent.call("set_env", "SNAPWICK_TRACE", windows_path(trace.path))
        try:
            return self.agent.spawn(command_line)
        finally:
            self.agent.call("set_env", "SNAPWICK_TRACE")

    def figure(self, name, value, baseline, unit, goal, how, ratio=None):
        ratio = ratio if ratio is not None else (value / baseline if baseline else None)
        met = None
        if goal[0] == "ratio":
            met = ratio is not None and ratio <= goal[1]
            goal_text = f"<= {goal[1]} x"
        elif goal[0] == "report":  # shown beside the others, with no goal of its own
            goal_text = "reported"
        else:  # "plus": at most baseline + an allowance, in the figure's unit
            met = value <= baseline + goal[1]
            goal_text = f"<= baseline + {goal[1]} {unit}"
        entry = {"figure": name, "snapwick": round(value, 3), "baseline": round(baseline, 3),
                 "unit": unit, "ratio": round(ratio, 3) if ratio is not None else None,
                 "goal": goal_text, "met": met, "how": how}
        self.results["figures"].append(entry)
        verdict = "reported" if met is None else "met" if met else "MISSED"
        self.log(f"{name}: {value:.2f} vs {baseline:.2f} {unit} -> {entry['ratio']} x ({verdict})")

    # -- desktop and Snapwick ------------------------------------------------------------------

    def open_desktop(self, width, height):
        self.log(f"desktop {width}x{height}")
        self.desktop = Desktop(width, height, prefix=self.prefix).start()
        self.agent = self.desktop.agent
        self.xinput = XInput(self.desktop.display)
        self.browser = FakeBrowser(self.agent, self.work / "browser").install()

    def close_desktop(self):
        self.desktop.stop()
        self.desktop = None

    def start_snapwick(self, server=None):
        agent = self.agent
        agent.reg_delete_tree(SETTINGS_ROOT)
        if server is not None:
            agent.reg_set(SERVERS, "ServerURL_1", "sz", server.server_text())
            agent.reg_set(COMMON, "ServerIndex", "dword", 1)
            agent.reg_set(COMMON, "securitykey", "sz", server.key)
        trace = self.new_trace("snapwick")
        app = Snapwick(self.desktop)
        app.pid = self.spawn_traced(trace, f'"{windows_path(app.exe)}"')
        agent.wait_for(lambda: app.editor_window(), timeout=30, what="the editor window")
        agent.wait_for(lambda: not self.desktop.tray_shows_only_the_agent(), timeout=20,
                       what="the tray icon")
        app.trace = trace
        app.unix_pid = self.agent.wait_for(
            lambda: linux_process.find("Snapwick.exe", f"WINEPREFIX={self.desktop.prefix}"), what="Snapwick's process")
        return app

    def end_snapwick(self, app):
        if app.running():
            self.agent.post(app.editor.hwnd, UM_QUIT_REQUEST)
            if self.agent.wait(app.pid, 15) is None:
                app.kill()
        self.agent.reg_delete_tree(SETTINGS_ROOT)
        # The tray forgets the icon of a program that ended.
        self.agent.wait_for(self.desktop.tray_shows_only_the_agent, timeout=10,
                            what="the tray without Snapwick")

    def capture(self, app):
        """A capture by a click on the tray icon; the trace's events from the capture to the
        editor fully painted."""
        since = app.trace.count()
        self.xinput.click(*self.desktop.tray_icon_position())
        events = app.trace.wait(since, "painted")
        app.wait_visible()
        return events

    def hide(self, app):
        self.agent.post(app.editor.hwnd, WM_CLOSE)
        app.wait_hidden()
        time.sleep(0.3)  # the desktop behind repaints

    # -- figures -------------------------------------------------------------------------------

    def measure_capture(self, app, size):
        """Tray click to the editor shown and painted, against a window that captures the
        screen and paints it with one BitBlt."""
        trace = self.new_trace("capture-baseline")
        pid = self.spawn_traced(trace, f'"{windows_path(self.baselines / "bench_capture.exe")}"')
        hwnd = self.agent.wait_for(lambda: self.agent.find(BASELINE_CAPTURE_TITLE),
                                   what="the capture baseline")
        ours, theirs, grabs = [], [], []
        split = {"screen copy": [], "showing the window": [], "the controls' paints": [],
                 "the picture area's paints": []}
        for _ in range(self.reps):
            events = self.capture(app)
            ours.append(interval(events, "capture", "painted"))
            shown_to_painted = interval(events, "shown", "painted")
            picture_area = sum(pairs(events, "surface-paint", "surface-painted"))
            split["screen copy"].append(interval(events, "capture", "captured"))
            split["showing the window"].append(interval(events, "captured", "shown"))
            split["the controls' paints"].append(shown_to_painted - picture_area)
            split["the picture area's paints"].append(picture_area)
            self.hide(app)
            since = trace.count()
            self.agent.post(hwnd, WM_APP)
            events = trace.wait(since, "painted")
            theirs.append(interval(events, "capture", "painted"))
            grabs.append(interval(events, "capture", "captured"))
            self.agent.post(hwnd, WM_CLOSE)
            self.agent.wait_for(lambda: not self.agent.describe(hwnd).visible,
                                what="the baseline hidden")
            time.sleep(0.3)
        self.agent.terminate(pid)
        self.agent.wait(pid, 5)
        key = f"capture_{size[0]}x{size[1]}"
        self.results["measurements"][key] = {"snapwick_ms": ours, "baseline_ms": theirs,
                                             "baseline_screen_copy_ms": grabs,
                                             "snapwick_split_ms": split}
        self.figure(f"capture to editor painted, {size[0]}x{size[1]}", median(ours),
                    median(theirs), "ms", ("ratio", 1.25),
                    "CaptureNow to the end of the first paint vs capture + one BitBlt paint")
        # Where the time goes: the screen copy against the baseline's own, the rest against the
        # baseline's showing and painting of its window.
        their_rest = median([t - g for t, g in zip(theirs, grabs)])
        for part, times in split.items():
            self.figure(f"  of which {part}", median(times),
                        median(grabs) if part == "screen copy" else their_rest, "ms",
                        ("report",), "the capture's trace, split at its marks")

    def measure_drags(self, app, size):
        """One mouse move of a pen and of an arrow drag, handled and its update painted."""
        self.capture(app)
        surface = annotate.surface(app).hwnd
        found = {}
        for tool in ("pen", "arrow"):
            annotate.pick_tool(app, self.xinput, tool)
            time.sleep(0.3)
            moves = []
            for i in range(self.reps):
                steps = 40
                since = app.trace.count()
                self.agent.call("post_drag", surface, 200, 200 + 40 * i, 800, 500 + 40 * i,
                                steps, 15)
                events = app.trace.wait(since, "moved", steps)
                # The first move makes the item; the figure is a step of a drag under way.
                moves += pairs(events, "move", "moved")[1:]
            found[tool] = moves
        self.hide(app)
        self.results["measurements"][f"drag_{size[0]}x{size[1]}"] = found
        return {tool: median(moves) for tool, moves in found.items()}

    def held_steps(self, app, surface, start, end, steps=24):
        """A drag pressed at `start` that jumps to `end` and then moves a few pixels about it
        `steps` times, released there and undone: each step keeps the shape at its full size.
        The milliseconds of each step, from the mouse message to its update painted."""
        since = app.trace.count()
        x, y = end
        moves = [(x, y)] + [(x - 2 + i % 5, y - 1 + (i // 5) % 3) for i in range(steps)]
        post_many(self.agent, [(surface, WM_LBUTTONDOWN, MK_LBUTTON, lparam(start))] +
                  [(surface, WM_MOUSEMOVE, MK_LBUTTON, lparam(m)) for m in moves])
        events = app.trace.wait(since, "moved", len(moves), timeout=120)
        post_many(self.agent, [(surface, WM_LBUTTONUP, 0, lparam(moves[-1])),
                               (app.editor.hwnd, WM_COMMAND, UNDO, 0)])
        # The jump to the end made the shape; the steps after it are the figure.
        return pairs(events, "move", "moved")[1:]

    def measure_held_drags(self, app, size):
        """At the large screen: a step of a drag of a corner-to-corner arrow, of a highlight and
        of a crop over the whole picture area, against a step of a 100 px arrow."""
        self.capture(app)
        surface = annotate.surface(app)
        width = surface.rect[2] - surface.rect[0]
        height = surface.rect[3] - surface.rect[1]
        corners = ((4, 4), (width - 5, height - 5))
        cases = {"100 px arrow": ("arrow", (400, 400), (500, 400)),
                 "corner-to-corner arrow": ("arrow",) + corners,
                 "full-screen highlight": ("highlight",) + corners,
                 "full-screen crop": ("crop",) + corners}
        found = {}
        for name, (tool, start, end) in cases.items():
            annotate.pick_tool(app, self.xinput, tool)
            time.sleep(0.3)
            steps = []
            for _ in range(self.reps):
                steps += self.held_steps(app, surface.hwnd, start, end)
                time.sleep(0.5)  # the undo's repaint
            found[name] = steps
        self.hide(app)
        self.results["measurements"][f"held_drag_{size[0]}x{size[1]}"] = found
        small = median(found["100 px arrow"])
        for name in ("corner-to-corner arrow", "full-screen highlight", "full-screen crop"):
            self.figure(f"one drag step of a {name}, {size[0]}x{size[1]}, vs a 100 px arrow",
                        median(found[name]), small, "ms", ("ratio", 3),
                        "mouse move handled and its update painted, the shape kept at its size")

    def draw_annotations(self, app, count, kinds=("pen", "highlight", "arrow", "text")):
        """`count` items shared evenly among the kinds, drawn by posted drags across the
        picture."""
        surface = annotate.surface(app)
        width = surface.rect[2] - surface.rect[0]
        height = surface.rect[3] - surface.rect[1]
        for index, kind in enumerate(kinds):
            per_kind = count // len(kinds) + (1 if index < count % len(kinds) else 0)
            annotate.pick_tool(app, self.xinput, kind)
            time.sleep(0.3)
            since = app.trace.count()
            for i in range(per_kind):
                x = 40 + (i * 97) % max(width - 300, 1)
                y = 40 + (i * 53 + kinds.index(kind) * 29) % max(height - 200, 1)
                if kind == "text":
                    self.agent.call("post_drag", surface.hwnd, x, y, x + 160, y + 40, 2, 0)
                    panel = self.agent.wait_for(
                        lambda: annotate.text_panels(self.agent, surface.hwnd),
                        what="a text panel")
                    edit = annotate.panel_edit(self.agent, panel[0])
                    self.agent.set_text(edit.hwnd, f"note {i}")
                else:
                    self.agent.call("post_drag", surface.hwnd, x, y, x + 180, y + 90, 3, 0)
            if kind != "text":
                app.trace.wait(since, "moved", 3 * per_kind)
        # A click with the pointer ends the last text.
        annotate.pick_tool(app, self.xinput, "pointer")
        time.sleep(0.3)

    def submit(self, app, server, expect_success=True):
        since = app.trace.count()
        SubmitPanel(self.agent, self.xinput, app.editor.hwnd).submit()
        events = app.trace.wait(since, "uploaded", timeout=120)
        if expect_success:
            app.wait_hidden(timeout=30)
        else:
            box = self.agent.wait_for(lambda: failure_box(self.agent, app.pid), timeout=30,
                                      what="the failure box")
            self.agent.post(box.hwnd, WM_COMMAND, IDOK)
            self.agent.wait_for(lambda: self.agent.describe(box.hwnd) is None,
                                what="the box to close")
        return events

    def composed_picture(self, app, name):
        """The editor's composed picture, as the clipboard's bitmap gives it, in a PPM file (what
        cjpeg reads fastest)."""
        path = self.work / f"{name}.ppm"
        clipboard_picture(self.agent, self.xinput, self.work / f"{name}.bmp").save(path)
        return path

    def cjpeg_ms(self, picture):
        """libjpeg-turbo's cjpeg encoding the picture file as Snapwick encodes (quality 90,
        4:2:0, baseline, standard Huffman tables): the encoder's floor, process start included."""
        times = []
        for _ in range(self.reps):
            started = time.perf_counter()
            subprocess.run(["cjpeg", "-quality", "90", "-sample", "2x2", "-outfile",
                            str(self.work / "cjpeg.jpg"), str(picture)], check=True)
            times.append((time.perf_counter() - started) * 1000)
        return times

    def measure_export_and_upload(self, server):
        """At 3840 x 2160 over a screen of noise: the export of a capture with 50 annotations of
        every kind against GDI+ saving the bare capture, and the upload of a 5 MB picture
        against curl sending the same body to the same server."""
        # Over the work area: the taskbar's tray icon stays there to click.
        _, _, width, height = self.desktop.work_area()
        noise = int(self.agent.call("noise", 0, 0, width, height, 4711, NOISE_BLOCK)[0])
        try:
            app = self.start_snapwick(server)
            # The upload: bare captures of the noise, each submitted.
            ours, transfer, sizes = [], [], []
            for _ in range(self.reps):
                self.capture(app)
                server.control(mode="normal")
                events = self.submit(app, server)
                ours.append(interval(events, "submit", "uploaded"))
                transfer.append(interval(events, "upload", "uploaded"))
                sizes.append(server.postings()[-1]["body_bytes"])
            # The bare capture, composed, for the encoder's floor.
            self.capture(app)
            bare_ms = self.cjpeg_ms(self.composed_picture(app, "bare"))
            self.hide(app)
            body = self.work / "upload-body.bin"
            entry = server.postings()[-1]
            saved = server.saved_body(entry)
            marker = b'name="security_key"\r\n\r\n'
            start = saved.index(marker) + len(marker)
            end = saved.index(b"\r\n", start)
            body.write_bytes(saved[:start] + server.key.encode() + saved[end:])
            content_type = next(v for k, v in entry["headers"] if k.lower() == "content-type")
            url = f"http://{server.server_text()}/Korvel.php"
            curl = []
            for _ in range(self.reps):
                out = subprocess.run(
                    ["curl", "-s", "-o", "/dev/null", "-w", "%{time_total} %{http_code}",
                     "-H", f"Content-Type: {content_type}", "-H", "Expect:",
                     "--data-binary", f"@{body}", url],
                    capture_output=True, text=True, check=True).stdout.split()
                if out[1] != "302":
                    raise RuntimeError(f"curl's upload was answered {out[1]}")
                curl.append(float(out[0]) * 1000)
            self.results["measurements"]["upload"] = {
                "snapwick_submit_ms": ours, "snapwick_dialog_ms": transfer, "curl_ms": curl,
                "cjpeg_bare_ms": bare_ms, "body_bytes": sizes}
            self.figure("Submit to the page opened, vs cjpeg + curl", median(ours),
                        median(bare_ms) + median(curl), "ms", ("ratio", 1.5),
                        "Submit (export and transfer) to the end of the upload dialog, which ends "
                        "once the page is opened, vs cjpeg encoding the composed capture from a "
                        "file plus curl sending the body to the same server")
            self.figure(f"upload of {median(sizes) / 1e6:.1f} MB, Submit to end of dialog",
                        median(ours), median(curl), "ms", ("ratio", 3),
                        "Submit (export and transfer) to the end of the upload dialog vs curl "
                        "sending the same body to the same loopback server")
            self.figure("upload, dialog only (picture already exported)", median(transfer),
                        median(curl), "ms", ("ratio", 3),
                        "start of the upload dialog to its end vs curl, same body and server")

            # The export: one capture with 50 annotations of each kind, exported by failed
            # submits (the server refuses at once, the editor and its items stay).
            self.capture(app)
            self.draw_annotations(app, 4 * (25 if self.args.quick else 50))
            annotated_ms = self.cjpeg_ms(self.composed_picture(app, "annotated"))
            exports = []
            for _ in range(self.reps):
                server.control(mode="early", status=500)
                events = self.submit(app, server, expect_success=False)
                exports.append(interval(events, "export", "exported"))
            server.control(mode="normal")
            self.hide(app)
            self.end_snapwick(app)

            trace = self.new_trace("jpeg-baseline")
            pid = self.spawn_traced(
                trace, f'"{windows_path(self.baselines / "bench_jpeg.exe")}" {self.reps}')
            if self.agent.wait(pid, 120) != 0:
                raise RuntimeError("the JPEG baseline failed")
            saves = pairs(trace.events(), "export", "exported")
            self.results["measurements"]["export"] = {"snapwick_ms": exports,
                                                      "baseline_ms": saves,
                                                      "cjpeg_ms": annotated_ms}
            self.figure("export 3840x2160 + 200 annotations to JPEG, vs GDI+", median(exports),
                        median(saves), "ms", ("ratio", 0.35),
                        "SaveToStream vs GDI+ JPEG save of the bare capture")
            self.figure("export 3840x2160 + 200 annotations to JPEG, vs cjpeg", median(exports),
                        median(annotated_ms), "ms", ("ratio", 1.3),
                        "SaveToStream vs cjpeg encoding the same composed picture from a file")
        finally:
            self.agent.post(noise, WM_CLOSE)

    def measure_idle(self):
        """CPU time of Snapwick in the tray against a program that only waits for messages,
        side by side over the same 30 s."""
        app = self.start_snapwick()
        trace = self.new_trace("idle-baseline")
        pid = self.spawn_traced(trace, f'"{windows_path(self.baselines / "bench_idle.exe")}"')
        base_unix = self.agent.wait_for(lambda: linux_process.find("bench_idle.exe", f"WINEPREFIX={self.prefix}"),
                                        what="the idle baseline's process")
        seconds = 10 if self.args.quick else 30
        time.sleep(2)  # start-up is over
        ours, theirs = [], []
        for _ in range(1 if self.args.quick else 3):
            a0, b0 = cpu_ns(app.unix_pid), cpu_ns(base_unix)
            time.sleep(seconds)
            ours.append((cpu_ns(app.unix_pid) - a0) / 1e6)
            theirs.append((cpu_ns(base_unix) - b0) / 1e6)
        self.agent.post(self.agent.find("Snapwick bench idle"), WM_CLOSE)
        self.agent.wait(pid, 5)
        self.results["measurements"]["idle"] = {
            "seconds": seconds, "snapwick_ms": ours, "baseline_ms": theirs,
            "snapwick_since_start_ms": cpu_ns(app.unix_pid) / 1e6}
        self.end_snapwick(app)
        self.figure(f"idle in the tray, CPU per {seconds} s", median(ours), median(theirs),
                    "ms", ("plus", 10), "CPU time (all threads) vs a program that only waits")

    def measure_memory(self, server):
        """Resident size at 3840 x 2160: after a capture, 100 annotations and an export, and
        after 50 cycles of capture, annotate, export, hide."""
        app = self.start_snapwick(server)
        time.sleep(1)
        before = linux_process.memory_bytes(app.unix_pid)
        picture_bytes = self.desktop.width * self.desktop.height * 4
        cycles = 10 if self.args.quick else 50
        after = []
        for cycle in range(cycles):
            self.capture(app)
            self.draw_annotations(app, 100, kinds=("pen", "highlight", "arrow"))
            self.submit(app, server)  # exports, uploads and hides the editor
            time.sleep(0.3)
            after.append(linux_process.memory_bytes(app.unix_pid))
            if cycle % 10 == 9:
                self.log(f"memory cycle {cycle + 1}: {after[-1] / 1e6:.1f} MB")
        self.end_snapwick(app)
        self.results["measurements"]["memory"] = {
            "before_bytes": before, "after_cycle_bytes": after, "picture_bytes": picture_bytes}
        self.figure("memory after capture, 100 annotations, export (3840x2160)",
                    (after[0] - before) / 1e6, picture_bytes / 1e6, "MB", ("ratio", 2),
                    "resident size increase vs the picture's bytes")
        self.figure(f"memory after {cycles} cycles vs after the first", after[-1] / 1e6,
                    after[0] / 1e6, "MB", ("ratio", 1.05),
                    "resident size after the last cycle vs after the first")

    def answers(self, hwnd, timeout=120):
        """Waits until the program answers a message: a paint of a big picture keeps it busy
        for a while, and keys typed meanwhile can reach another window."""
        def answered():
            try:
                self.agent.send(hwnd, WM_NULL)
                return True
            except AgentError:
                return False

        self.agent.wait_for(answered, timeout=timeout, interval=0.2, what="the program to answer")

    def measure_big_save(self):
        """The peak resident size while a 7680 x 4320 capture with a few annotations is saved
        through the save dialog, above the size at the program's start. The save is asked for
        and confirmed with real keys, as a person does: Ctrl+S in the editor, then Return in the
        dialog once the file name is in."""
        app = self.start_snapwick()
        time.sleep(1)
        before = linux_process.memory_bytes(app.unix_pid)
        picture_bytes = BIG_SIZE[0] * BIG_SIZE[1] * 4
        self.capture(app)
        self.draw_annotations(app, 6, kinds=("highlight", "arrow", "pen"))
        editor = app.wait_visible(timeout=60)
        self.answers(editor.hwnd)
        # The peak from here on: the capture's own peak is not the save's.
        Path(f"/proc/{app.unix_pid}/clear_refs").write_text("5")
        target = self.work / "big.jpg"
        self.xinput.key("ctrl+s")
        dialog = wait_dialog(self.agent, "Save As", pid=app.pid, timeout=120)
        self.agent.set_text(file_name_field(self.agent, dialog).hwnd, windows_path(target))
        self.desktop.wait_keyboard_focus(dialog.hwnd, timeout=30)
        # Timed from the key that confirms the dialog to the file whole on disk: the dialog
        # closing, the picture composed and encoded, the file written and put in its place.
        since = app.trace.count()
        started = time.monotonic()
        self.xinput.key("Return")
        wait_whole_jpeg(self.agent, target, timeout=300)
        seconds = time.monotonic() - started
        # The encoding alone, from the program's own trace.
        encoded_ms = interval(app.trace.wait(since, "exported", timeout=60), "export", "exported")
        self.answers(editor.hwnd)
        peak = linux_process.memory_bytes(app.unix_pid, "VmHWM")
        self.hide(app)
        self.end_snapwick(app)
        self.results["measurements"]["big_save"] = {
            "before_bytes": before, "peak_bytes": peak, "picture_bytes": picture_bytes,
            "confirmed_to_whole_file_seconds": seconds, "encoding_ms": encoded_ms,
            "jpeg_bytes": target.stat().st_size}
        self.log(f"saving {BIG_SIZE[0]}x{BIG_SIZE[1]}: {seconds:.1f} s from Return in the dialog "
                 f"to the whole file, of which {encoded_ms / 1000:.1f} s encoding")
        self.figure(f"peak memory while saving {BIG_SIZE[0]}x{BIG_SIZE[1]}",
                    (peak - before) / 1e6, picture_bytes / 1e6, "MB", ("ratio", 2.5),
                    "peak resident size while saving, above the start, vs the picture's bytes")

    # -- choosing a part on several monitors ---------------------------------------------------

    def open_monitors(self, outputs):
        self.log("desktop of " + " + ".join(f"{o.width}x{o.height}" for o in outputs))
        self.desktop = MultiMonitorDesktop(outputs=outputs,
                                           prefix=self.build / "bench" / "wine-monitors").start()
        self.agent = self.desktop.agent
        self.xinput = XInput(self.desktop.display, origin=self.desktop.x_origin)

    def part_chooser(self, app):
        for window in self.agent.windows():
            if window.class_name == PART_CHOOSER_CLASS and window.visible:
                return window
        return None

    def open_part_chooser(self, app):
        """"Capture a part..." chosen: the trace's events from the capture to the frozen picture
        painted, and the chooser's window."""
        since = app.trace.count()
        self.agent.post(app.editor.hwnd, WM_COMMAND, ID_TRAY_CAPTURE_PART)
        events = app.trace.wait(since, "part chooser shown", timeout=120)
        window = self.agent.wait_for(lambda: self.part_chooser(app), timeout=60,
                                     what="the part chooser")
        return events, window

    def close_part_chooser(self, window):
        self.agent.post(window.hwnd, WM_KEYDOWN, VK_ESCAPE, 0)
        self.agent.wait_for(lambda: self.agent.describe(window.hwnd) is None, timeout=60,
                            what="the part chooser gone")

    def selection_steps(self, app, window, steps=30):
        """A selection dragged on the primary monitor: pressed, then `steps` moves, each waited
        for until its update is painted. The milliseconds of each step."""
        left, top = window.rect[0], window.rect[1]

        def client(x, y):  # Windows coordinates of the primary monitor -> the window's client
            return lparam((x - left, y - top))

        self.agent.post(window.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, client(200, 200))
        found = []
        for i in range(steps):
            since = app.trace.count()
            self.agent.post(window.hwnd, WM_MOUSEMOVE, MK_LBUTTON,
                            client(900 + 7 * i, 600 + 5 * i))
            events = app.trace.wait(since, "painted")
            moves = pairs(events, "move", "painted")
            if moves:
                found.append(moves[0])
        # The first step makes the selection; the figure is a step of a drag under way.
        return found[1:]

    def measure_part_chooser(self, app, picture_bytes):
        """On the desk of three monitors: the capture to the frozen picture shown, the memory
        while choosing, and the selection's drag steps."""
        shown, growth, peaks, capture_peaks, steps = [], [], [], [], []
        clear_peak = Path(f"/proc/{app.unix_pid}/clear_refs")
        for _ in range(self.reps):
            before = linux_process.memory_bytes(app.unix_pid)
            clear_peak.write_text("5")
            events, window = self.open_part_chooser(app)
            # The capture's own peak (the system's copy of the screen on its way) is apart from
            # the choosing's.
            capture_peaks.append(linux_process.memory_bytes(app.unix_pid, "VmHWM") - before)
            clear_peak.write_text("5")
            shown.append(interval(events, "capture", "part chooser shown"))
            steps += self.selection_steps(app, window)
            growth.append(linux_process.memory_bytes(app.unix_pid) - before)
            peaks.append(linux_process.memory_bytes(app.unix_pid, "VmHWM") - before)
            self.close_part_chooser(window)
            time.sleep(0.3)  # the desktop behind repaints
        return {"shown_ms": shown, "memory_bytes": growth, "peak_bytes": peaks,
                "capture_peak_bytes": capture_peaks, "picture_bytes": picture_bytes,
                "step_ms": steps}

    def measure_part_baseline(self):
        """One BitBlt of the whole desktop, one window per monitor painting its part."""
        trace = self.new_trace("part-baseline")
        pid = self.spawn_traced(trace, f'"{windows_path(self.baselines / "bench_part.exe")}"')
        hwnd = self.agent.wait_for(lambda: self.agent.find(BASELINE_PART_TITLE),
                                   what="the part baseline")
        times = []
        for _ in range(self.reps):
            since = trace.count()
            self.agent.post(hwnd, WM_APP)
            times.append(interval(trace.wait(since, "painted", timeout=120), "capture",
                                  "painted"))
            self.agent.post(hwnd, WM_CLOSE)
            self.agent.post(hwnd, WM_NULL)
            time.sleep(0.3)
        self.agent.terminate(pid)
        self.agent.wait(pid, 5)
        return times

    def at_monitors(self):
        """The part chooser on the desk of three monitors, and its drag on one monitor of the
        primary's size."""
        width = max(o.x + o.width for o in OUTPUTS) - min(o.x for o in OUTPUTS)
        height = max(o.y + o.height for o in OUTPUTS) - min(o.y for o in OUTPUTS)
        picture_bytes = width * height * 4
        found = {}
        self.open_monitors(OUTPUTS)
        try:
            app = self.start_snapwick()
            try:
                found["three"] = self.measure_part_chooser(app, picture_bytes)
            finally:
                self.end_snapwick(app)
            found["baseline_ms"] = self.measure_part_baseline()
        finally:
            self.close_desktop()
        alone = (dataclasses.replace(PRIMARY, x=0, y=0),)
        self.open_monitors(alone)
        try:
            app = self.start_snapwick()
            try:
                found["one"] = self.measure_part_chooser(app, PRIMARY.width * PRIMARY.height * 4)
            finally:
                self.end_snapwick(app)
        finally:
            self.close_desktop()
        self.results["measurements"]["part_chooser"] = found
        three, one = found["three"], found["one"]
        self.figure(f"capture a part: frozen picture shown on 3 monitors ({width}x{height}), "
                    "vs one BitBlt and a window per monitor", median(three["shown_ms"]),
                    median(found["baseline_ms"]), "ms", ("ratio", 1.25),
                    "capture to the chooser painted vs copy + one window per monitor painted")
        self.figure("one drag step of the selection, 3 monitors vs one of the primary's size",
                    median(three["step_ms"]), median(one["step_ms"]), "ms", ("ratio", 1.5),
                    "mouse move handled and its update painted")
        self.figure("memory while choosing a part on 3 monitors",
                    median(three["memory_bytes"]) / 1e6, picture_bytes / 1e6, "MB", ("ratio", 2),
                    "resident size while the chooser shows, above before, vs the picture's bytes")
        self.figure("  peak memory while choosing", median(three["peak_bytes"]) / 1e6,
                    picture_bytes / 1e6, "MB", ("report",),
                    "the most resident from the chooser shown to the end of the drag, above "
                    "before")
        self.figure("  peak memory of the capture to the chooser shown",
                    median(three["capture_peak_bytes"]) / 1e6, picture_bytes / 1e6, "MB",
                    ("report",), "the most resident until the chooser shows, above before")

    def core_benchmarks(self):
        exe = self.build / "bench" / "bench" / "core" / "core_bench"
        if not exe.exists():
            raise FileNotFoundError(f"{exe} is not built (cmake --build --preset bench)")
        out = subprocess.run([str(exe), "--benchmark_format=json",
                              "--benchmark_repetitions=5",
                              "--benchmark_report_aggregates_only=true"],
                             capture_output=True, text=True, check=True, timeout=1200).stdout
        found = {}
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                found[b["run_name"]] = {"time": round(b["real_time"], 2),
                                        "unit": b["time_unit"]}
        if not found:
            raise RuntimeError("the core benchmarks reported no medians")
        self.results["core"] = found
        for name, value in found.items():
            self.log(f"core {name}: {value['time']} {value['unit']}")

    def stage(self, name):
        return not self.args.stages or name in self.args.stages

    def attempt(self, name, measure, *args, whole_stage=True):
        """Runs one stage. A stage that cannot run is noted with its reason and the others go
        on, so one run shows every fault; the command then fails (see main) instead of printing
        a table with a quiet gap. Returns what the stage returned, or None when it failed.
        `whole_stage` False: `measure` runs stages of their own (a desktop's), whose figures
        stand when it fails after them."""
        figures = len(self.results["figures"])
        try:
            return measure(*args)
        except Exception as error:  # noqa: BLE001 - every fault of a stage is reported the same way
            # Figures of a stage that stopped half-way are not a measurement of it.
            if whole_stage:
                del self.results["figures"][figures:]
            self.failures.append({"stage": name, "error": f"{type(error).__name__}: {error}"})
            self.log(f"STAGE FAILED: {name}: {type(error).__name__}: {error}")
            traceback.print_exc(file=sys.stdout)
            return None

    # -- all of it -----------------------------------------------------------------------------

    def at_size(self, size, drags, server):
        """The stages at one screen size, on one desktop."""
        label = f"{size[0]}x{size[1]}"
        self.open_desktop(*size)
        try:
            app = None

            def on_snapwick(name, measure, *args):
                """A stage on the Snapwick this desktop's stages share; after a failed stage,
                which may have left it in any state, the next one starts a fresh one."""
                nonlocal app
                stage = f"{name} {label}"
                failed = len(self.failures)
                if app is None:
                    app = self.attempt(stage, self.start_snapwick)
                    if app is None:
                        return None
                result = self.attempt(stage, measure, app, *args)
                if len(self.failures) > failed:
                    self.attempt(f"Snapwick's end after {stage}", app.kill)
                    app = None
                return result

            if self.stage("capture"):
                on_snapwick("capture", self.measure_capture, size)
            if size in (SIZES[0], SIZES[-1]) and self.stage("drag"):
                drags[size] = on_snapwick("drag", self.measure_drags, size)
            if size == SIZES[-1] and self.stage("drag"):
                on_snapwick("held drag", self.measure_held_drags, size)
            if app is not None:
                self.attempt(f"Snapwick's end {label}", self.end_snapwick, app)
            if size == SIZES[0] and self.stage("idle"):
                self.attempt(f"idle {label}", self.measure_idle)
            if size == SIZES[-1] and self.stage("export"):
                self.attempt(f"export and upload {label}", self.measure_export_and_upload,
                             server)
            if size == SIZES[-1] and self.stage("memory"):
                self.attempt(f"memory {label}", self.measure_memory, server)
        finally:
            self.close_desktop()

    def run(self):
        started = time.monotonic()
        server = DemoServer(self.work / "server")
        drags = {}
        try:
            if self.stage("core"):
                self.attempt("core", self.core_benchmarks)
            for size in SIZES:
                if self.args.only and f"{size[0]}x{size[1]}" not in self.args.only:
                    continue
                if not any(self.stage(name) for name in STAGES_AT[SIZES.index(size)]):
                    continue
                self.attempt(f"desktop {size[0]}x{size[1]}", self.at_size, size, drags, server,
                             whole_stage=False)
            if self.stage("bigsave") and (not self.args.only or "7680x4320" in self.args.only):
                self.attempt("desktop 7680x4320", self.at_size_big, whole_stage=False)
            if self.stage("part") and not self.args.only:
                self.attempt("desktop of three monitors", self.at_monitors)
            small, large = drags.get(SIZES[0]), drags.get(SIZES[-1])
            if small and large:
                self.attempt("drag, 3840x2160 vs 1280x1024", self.compare_drags, small, large)
        finally:
            server.stop()
        self.results["failures"] = self.failures
        self.results["run"] = {
            "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
            "machine": f"{platform.machine()}, {os.cpu_count()} CPUs, {platform.platform()}",
            "wine": subprocess.run(["/usr/lib/wine/wine64", "--version"], capture_output=True,
                                   text=True).stdout.strip(),
            "repetitions": self.reps, "seconds": round(time.monotonic() - started)}
        return self.results

    def compare_drags(self, small, large):
        for tool in ("pen", "arrow"):
            self.figure(f"one drag step of the {tool}, 3840x2160 vs 1280x1024",
                        large[tool], small[tool], "ms", ("ratio", 1.2),
                        "mouse move handled and its update painted")

    def at_size_big(self):
        self.open_desktop(*BIG_SIZE)
        try:
            self.attempt("bigsave 7680x4320", self.measure_big_save)
        finally:
            self.close_desktop()


def table(results):
    lines = ["| figure | Snapwick | baseline | ratio | goal | met |", "|---|---|---|---|---|---|"]
    for f in results["figures"]:
        ratio = f"{f['ratio']:.2f} x" if f["ratio"] is not None else "-"
        lines.append(f"| {f['figure']} | {f['snapwick']:.1f} {f['unit']} | "
                     f"{f['baseline']:.1f} {f['unit']} | {ratio} | {f['goal']} | "
                     f"{'-' if f['met'] is None else 'yes' if f['met'] else 'no'} |")
    for failure in results.get("failures", ()):
        lines.append(f"| {failure['stage']}: COULD NOT RUN ({failure['error']}) | - | - | - | - "
                     "| no |")
    if results.get("core"):
        lines += ["", "| core benchmark | median |", "|---|---|"]
        for name, value in results["core"].items():
            lines.append(f"| {name} | {value['time']} {value['unit']} |")
    return "\n".join(lines)


STAGES = ("core", "capture", "drag", "idle", "export", "memory", "bigsave", "part")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="fewer repetitions, for trying")
    parser.add_argument("--reps", type=int, default=5, help="repetitions of each measurement")
    parser.add_argument("--only", nargs="*", help="screen sizes to run, e.g. 1280x1024")
    parser.add_argument("--stages", nargs="*", choices=STAGES,
                        help="only these stages (all when not given)")
    parser.add_argument("--out", type=Path, default=ROOT / "build" / "bench" / "results.json")
    args = parser.parse_args()
    results = Run(args).run()
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(json.dumps(results, indent=2) + "\n")
    print()
    print(table(results))
    print(f"\n{results['run']['date']}, {results['run']['machine']}, {results['run']['wine']}; "
          f"figures in {args.out}")
    if results["failures"]:
        print(f"\nThe benchmark FAILED: {len(results['failures'])} stage(s) could not run, and "
              "the table above lacks their figures:", file=sys.stderr)
        for failure in results["failures"]:
            print(f"  {failure['stage']}: {failure['error']}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
