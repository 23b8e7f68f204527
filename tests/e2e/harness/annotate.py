"""The editor's picture area and the controls around it that annotating uses: tool buttons,
colour swatches, the drawing surface, text panels, and colour counts in screenshots."""

from PIL import Image

from .editor import COLORS, SURFACE, SWATCHES, TOOL_BUTTONS

IDC_TEXT_EDIT = 1052
TEXT_ITEM_WINDOW = "Text_Item_Hidden_Window"


def surface(app):
    return app.agent.child(app.editor.hwnd, SURFACE)


def pick_tool(app, xinput, name):
    """Clicks the tool's picture button, a direct child of the editor (the submit panel's
    first radio button shares the pointer button's id)."""
    editor = app.editor.hwnd
    button = app.agent.child(editor, TOOL_BUTTONS[name], lambda w: w.parent == editor)
    xinput.click(*button.center)


def pick_colour(app, xinput, name):
    """Clicks a colour swatch; returns the colour it draws with, as 0xRRGGBB."""
    xinput.click(*app.agent.child(app.editor.hwnd, SWATCHES[name]).center)
    return COLORS[name]


def text_panels(agent, surface_hwnd, visible=True):
    """The text panels on the surface (dialogs holding the text edit)."""
    return [w for w in agent.windows(surface_hwnd)
            if w.class_name == "#32770" and (w.visible or not visible)]


def text_item_windows(agent, pid):
    """The hidden windows of a program's living text items."""
    return [w for w in agent.windows() if w.pid == pid and w.title == TEXT_ITEM_WINDOW]


def wait_text_panel(agent, surface_hwnd, timeout=10):
    panels = agent.wait_for(lambda: text_panels(agent, surface_hwnd), timeout=timeout,
                            what="a text panel to open")
    assert len(panels) == 1, panels
    return panels[0]


def panel_edit(agent, panel):
    return agent.child(panel.hwnd, IDC_TEXT_EDIT)


def screen(desktop, name):
    """A screenshot kept among the artefacts, as an RGB image."""
    return Image.open(desktop.screenshot(name)).convert("RGB")


def near(pixel, rgb, tolerance):
    return all(abs(pixel[i] - ((rgb >> (16 - 8 * i)) & 0xFF)) <= tolerance for i in range(3))


def rows_with_colour(image, rect, rgb, tolerance=24):
    """For each row of the rectangle (left, top, right, bottom), how many of its pixels have
    the colour."""
    left, top, right, bottom = rect
    pixels = image.load()
    return [sum(1 for x in range(left, right) if near(pixels[x, y], rgb, tolerance))
            for y in range(top, bottom)]
