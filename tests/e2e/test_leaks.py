"""A tray program runs for weeks: fifty editing sessions in a row (capture, every kind of item,
undo, redo, delete, both zoom modes, the picture to the clipboard and to a file through the save
dialog, the editor hidden) leave the process holding what it held after the first one.

The sessions are driven by posted messages (harness.posted_editor): what is measured is what the
program keeps, not the path of the input through the X server, which the editor tests cover with
real input. The counts are read from outside the process by the agent in the same desktop."""

import os
import shutil

import pytest
from PIL import Image

from harness.desktop import windows_path
from harness.posted_editor import PostedEditor, resources, session

# Memory figures: measured with nothing else running beside.
pytestmark = pytest.mark.alone

SESSIONS = int(os.environ.get("SNAPWICK_LEAK_SESSIONS", "50"))
# What may come and go between two samples without being a leak: a cached object here and
# there, the heap's own growth.
MARGIN = {"gdi": 5, "windows": 1, "own_handles": 5}
WORKING_SET_MARGIN = 24 << 20


def test_editing_sessions_leave_nothing_behind(desktop, agent, snapwick):
    app = snapwick().start()
    desktop.wait_tray_icon()
    editor = PostedEditor(app)
    folder = desktop.work_root / "leaks"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)

    samples = []
    for number in range(1, SESSIONS + 1):
        saved = folder / f"session-{number}.jpg"
        if number == 1:
            agent.call("clipboard_clear")
        session(editor, saved)
        assert saved.read_bytes()[:2] == b"\xff\xd8"
        if number == 1:
            # The session did what it says: the crop deleted (the whole capture), the pen's
            # stroke deleted, the highlight's frame there.
            copied = folder / "copied.bmp"
            size = agent.call("clipboard_bitmap", windows_path(copied))
            assert size == agent.call("screen_size")
            with Image.open(copied) as image:
                picture = image.convert("RGB")
                assert picture.getpixel((100, 65))[0] < 150
                assert picture.getpixel((61, 160))[0] > 200
        # The save dialog opens in the folder of the last file: keep it small.
        saved.unlink()
        if number in (1, SESSIONS // 2, SESSIONS):
            samples.append(resources(agent, app.pid))
    first, last = samples[0], samples[-1]
    print(f"after session 1: {first}; after session {SESSIONS}: {last}")

    for kind, margin in MARGIN.items():
        assert last[kind] <= first[kind] + margin, (kind, samples)
    # Wine's file dialog keeps one registry key open per file it returns; nothing else grows.
    assert last["handles"] - last["own_handles"] <= SESSIONS + 1
    assert last["working_set"] <= first["working_set"] + WORKING_SET_MARGIN, samples

    app.quit()
