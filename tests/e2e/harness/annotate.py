"""The editor's picture area and the controls around it that annotating uses: tool buttons,
colour swatches, the drawing surface, text panels, and colour counts in screenshots."""

from PIL import Image

IDC_SURFACE = 1034
IDC_TEXT_EDIT = 1052
TOOL_BUTTONS = {"pen": 1014, "highlight": 1015, "text": 1016, "arrow": 1017, "crop": 1018,
                "pointer": 1022}
# Swatch control and the colour it draws with, as 0xRRGGBB.
SWATCHES = {"red": (1035, 0xFF000A), "green": (1041, 0x097800), "blue": (1043, 0x0020EA),
            "black": (1039, 0x000000)}
TEXT_ITEM_WINDOW = "Text_Item_Hidden_Window"


BS_TYPEMASK = 0xF
BS_OWNERDRAW = 0xB


def child(agent, parent, control_id, accept=lambda window: True):
    """The first descendant window of `parent` with this control id that `accept` takes (ids
    repeat across the editor's panels)."""
    for window in agent.windows(parent):
        if window.control_id == control_id and accept(window):
            return window
    raise AssertionError(f"no control {control_id} under window {parent}")


def surface(app):
    return child(app.agent, app.editor.hwnd, IDC_SURFACE)


def pick_tool(app, xinput, name):
    """Clicks the tool's picture button (the submit panel's first radio button shares the
    pointer button's id)."""
    button = child(app.agent, app.editor.hwnd, TOOL_BUTTONS[name],
                   lambda w: w.style & BS_TYPEMASK == BS_OWNERDRAW)
    xinput.click(*button.center)


def pick_colour(app, xinput, name):
    control_id, rgb = SWATCHES[name]
    xinput.click(*child(app.agent, app.editor.hwnd, control_id).center)
    return rgb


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
    return child(agent, panel.hwnd, IDC_TEXT_EDIT)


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
