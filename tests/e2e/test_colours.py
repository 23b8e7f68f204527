"""The colour panel's twelve swatches: a click on each makes its colour the drawing colour, the
colour well shows it, and a pen stroke drawn next has exactly that colour in the picture that
leaves the editor (the clipboard's bitmap, which keeps colours exactly, where a JPEG would not)."""

import shutil

from harness.editor import COLOR_WELL, COLORS, SWATCHES, Editor
from harness.pictures import clipboard_picture, rgb
from harness.tray import click_icon

STROKE = (100, 400)  # from x to x, at a row of its own per colour


def test_every_swatch_draws_its_exact_colour_and_the_well_shows_it(desktop, agent, xinput,
                                                                  snapwick):
    work = desktop.work_root / "colours"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    app = snapwick().start()
    agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    click_icon(desktop, xinput)
    app.wait_visible()
    editor = Editor(app, xinput)
    well = editor.panel_control(COLOR_WELL).center
    assert agent.pixels([well])[0] == COLORS["red"], "a run starts with red"
    editor.choose_tool("pen")

    rows = {}
    for index, name in enumerate(SWATCHES):
        xinput.click(*editor.panel_control(SWATCHES[name]).center)
        agent.wait_for(lambda: agent.pixels([well])[0] == COLORS[name],
                       what=f"the well to show {name}")
        y = 60 + 30 * index
        editor.drag((STROKE[0], y), (STROKE[1], y))
        agent.wait_for(lambda: editor.pixels([(250, y)])[0] == COLORS[name],
                       what=f"the {name} stroke on the screen")
        rows[name] = y
    desktop.screenshot("colours-strokes")

    picture = clipboard_picture(agent, xinput, work / "clipboard.bmp")
    assert picture.size == (desktop.width, desktop.height)
    found = {name: [picture.getpixel((x, y)) for x in range(STROKE[0] + 20, STROKE[1] - 20, 40)]
             for name, y in rows.items()}
    wrong = {name: pixels for name, pixels in found.items()
             if set(pixels) != {rgb(COLORS[name])}}
    assert wrong == {}, f"strokes not of their swatch's exact colour: {wrong}"
