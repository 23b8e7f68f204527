#!/usr/bin/python3
"""Generate every image resource of Snapwick into src/resources/images/.

    /usr/bin/python3 tools/images/make_images.py [--out DIR] [--preview sheet.png]

The output is deterministic: running the tool twice writes identical bytes. Each bitmap and the
cursor are drawn for every display scale of SCALES: 100 % into the folder itself, the others
into a folder named by the percentage, listed for the resource compiler in SCALED_RC.
"""

import argparse
from dataclasses import replace
from pathlib import Path
import sys

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

from draw import (Canvas, FaceStyle, Vertical, face, inset, panel, scaled, scaled_px,  # noqa: E402
                  text_width)
from glyphs import (AMBER, GLYPHS, NAVY, PEN_LOOK, RED, WHITE, glyph_check_badge,  # noqa: E402
                    glyph_plus_badge, haltrix_16, haltrix_mark, korvelnet_mark, pen,
                    pen_silhouette, snapwick_16, snapwick_mark)
import winfmt  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
DEFAULT_OUT = REPO / "src" / "resources" / "images"

# The display scales every bitmap and cursor is drawn for, in percent. The program picks the
# nearest one at or above the monitor's scale (the largest above 200 %); a scaled image's
# resource id is its 100 % id plus SCALED_ID_STEP times the scale's place in this list.
SCALES = (100, 125, 150, 175, 200)
SCALED_ID_STEP = 1000
SCALED_RC = "scaled_images.rc"
# The notification-area icon is loaded at the system's small-icon size of each scale, the
# window icons at the large size.
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64)

# -- palette ---------------------------------------------------------------------

COLUMN = (63, 112, 170)  # editor's right-hand column
STATUS = (168, 202, 240)  # status strip (zoom buttons)
UPLOAD = (62, 114, 170)  # upload dialog
PANEL_BODY = (220, 233, 249)  # body of the tool and colour panels
TITLE_BAND = Vertical((44, 86, 144), NAVY, 0, 32)
SUBMIT_BODY = Vertical((238, 245, 253), (192, 215, 243), 0, 190)
DIALOG_STRIP = (232, 240, 250)  # account dialog's button strip

TOOL = FaceStyle(top=(253, 254, 255), bottom=(226, 236, 250), border=(134, 166, 208), ink=NAVY,
                 accent=RED)
TOOL_SELECTED = FaceStyle(top=(76, 136, 206), bottom=(30, 68, 126), border=AMBER, ink=WHITE,
                          accent=AMBER, border_width=2.0)
LIGHT = FaceStyle(top=(246, 250, 255), bottom=(202, 224, 249), border=(88, 132, 190), ink=NAVY)
ACTIVE = FaceStyle(top=(74, 134, 204), bottom=(30, 66, 122), border=NAVY, ink=WHITE)
GRAY = FaceStyle(top=(242, 243, 245), bottom=(206, 209, 214), border=(150, 155, 164),
                 ink=(104, 110, 120))
BLUE = FaceStyle(top=(96, 154, 222), bottom=(44, 96, 166), border=NAVY, ink=WHITE)
GREEN = FaceStyle(top=(118, 198, 108), bottom=(56, 150, 64), border=(34, 104, 44), ink=WHITE)
PALE_GREEN = FaceStyle(top=(238, 250, 234), bottom=(192, 231, 184), border=(76, 148, 82),
                       ink=(24, 86, 36), accent=(52, 158, 70))
STRONG_GREEN = FaceStyle(top=(98, 188, 96), bottom=(40, 134, 54), border=(24, 92, 36), ink=WHITE,
                         accent=WHITE)
DARK = FaceStyle(top=(50, 80, 122), bottom=(20, 38, 68), border=(12, 24, 44), ink=WHITE)

# -- building blocks ---------------------------------------------------------------


def button(width, height, style, text, *, background, size=12, radius=5, icon=None,
           icon_size=None, gap=5):
    """A face with a label, optionally preceded by an icon.

    `icon` is a glyph name or a callable(canvas, box, style).
    """
    c = Canvas(width, height, background)
    face(c, (0, 0, width, height), style, radius)
    icon_size = icon_size or round(height * 0.55)
    total = text_width(text, size) + ((icon_size + gap) if icon else 0)
    x = round((width - total) / 2)
    if icon:
        y = round((height - icon_size) / 2)
        box = (x, y, x + icon_size, y + icon_size)
        if callable(icon):
            icon(c, box, style)
        else:
            c.overlay(GLYPHS[icon], box, style)
        x += icon_size + gap
    c.label(text, size, style.ink, left=x, cy=height / 2)
    return c.finish()


def tool_face(name, size, selected):
    style = TOOL_SELECTED if selected else TOOL
    c = Canvas(size, size, PANEL_BODY)
    face(c, (0, 0, size, size), style, radius=9)
    g = 36
    off = (size - g) // 2
    c.overlay(GLYPHS[name], (off, off, off + g, off + g), style)
    return c.finish()


def small_face(name):
    c = Canvas(62, 31, PANEL_BODY)
    face(c, (0, 0, 62, 31), TOOL, radius=7)
    c.overlay(GLYPHS[name], (20, 5, 42, 27), TOOL)
    return c.finish()


def plus_badge(colours):
    fill, ink = colours
    return lambda c, box, style: glyph_plus_badge(c, box, fill, ink)


def inside_rounded(x, y, box, radius):
    """Whether point (x, y) lies inside a rounded rectangle."""
    x0, y0, x1, y1 = box
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


# -- icons and cursor ---------------------------------------------------------------

def icon(mark, pixel_art_16):
    """The 16 px image is pixel art; the larger ones are drawn from the motif, with its finer
    details from 48 px on."""
    images = [pixel_art_16()]
    for size in ICON_SIZES[1:]:
        c = Canvas(size, size, factor=1)
        mark(c, (0, 0, size, size), detail=2 if size >= 48 else 1)
        images.append(c.finish("RGBA"))
    return images


CURSOR_SIZE = (43, 32)
CURSOR_HOTSPOT = (0, 31)
CURSOR_TIP = (230, 30, 30)


def cursor_hotspot():
    """The lower-left pixel of the cursor at the current scale."""
    return (0, scaled_px(CURSOR_SIZE[1]) - 1)


def pen_cursor():
    """RGBA picture of the pen cursor; its tip covers the hot spot, the lower-left pixel."""
    c = Canvas(*CURSOR_SIZE)
    tip, tail, width = (0.25, 31.75), (38.5, 5.5), 7.0
    c.paint(pen_silhouette(c, tip, tail, width, grow=2.0), WHITE)
    c.paint(pen_silhouette(c, tip, tail, width, grow=1.0), (16, 30, 52))
    pen(c, tip, tail, width, replace(PEN_LOOK, tip=CURSOR_TIP))
    image = c.finish("RGBA")
    image.putpixel(cursor_hotspot(), CURSOR_TIP + (255,))
    return image


# -- bitmaps ---------------------------------------------------------------------


def about():
    c = Canvas(132, 258)
    c.paint(c.rect((0, 0, 132, 258)), Vertical((80, 138, 206), (20, 46, 86), 0, 258))
    c.paint(c.circle((66, 96), 58), (255, 255, 255, 22))
    c.paint(c.circle((66, 96), 46), (255, 255, 255, 18))
    corner = (188, 214, 244)
    x0, y0, x1, y1, arm, w = 16, 38, 116, 154, 14, 2.5
    for (cx, cy, dx, dy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        c.paint(c.stroke([(cx + dx * arm, cy), (cx, cy), (cx, cy + dy * arm)], w), corner)
    c.overlay(snapwick_mark, (26, 54, 106, 134))
    c.label("Snapwick", 20, WHITE, centre=66, cy=184)
    c.paint(c.rect((34, 200, 98, 201)), (150, 186, 230))
    c.label("capture", 11, (206, 224, 248), centre=66, cy=218, bold=False)
    c.label("& annotate", 11, (206, 224, 248), centre=66, cy=234, bold=False)
    return c.finish()


def logo():
    c = Canvas(176, 32, COLUMN)
    mark, gap, size = 30, 8, 20
    x = round((176 - (mark + gap + text_width("Snapwick", size))) / 2)
    c.overlay(snapwick_mark, (x, 0, x + mark, mark), detail=1)
    c.label("Snapwick", size, WHITE, left=x + mark + gap, cy=16)
    return c.finish()


# Where the program places the tool buttons in the tool frame, two a row below the title band,
# then undo and redo below a rule: one more tool is one more entry of TOOLS, and the frame grows
# by a row for every second one.
TOOLS = ("pointer", "pen", "highlight", "text", "arrow", "crop", "redact", "step")
TOOL_BUTTON = 62
TOOL_BUTTON_COLUMNS = (18, 98)
TOOL_ROW_GAP, UNDO_GAP, UNDO_HEIGHT, FRAME_BOTTOM = 10, 14, 31, 19
TOOL_BUTTON_ROWS = tuple(40 + row * (TOOL_BUTTON + TOOL_ROW_GAP)
                         for row in range((len(TOOLS) + 1) // 2))
UNDO_ROW = TOOL_BUTTON_ROWS[-1] + TOOL_BUTTON + UNDO_GAP
TOOL_FRAME_HEIGHT = UNDO_ROW + UNDO_HEIGHT + FRAME_BOTTOM


def tool_frame():
    c = Canvas(178, TOOL_FRAME_HEIGHT, COLUMN)
    panel(c, (0, 0, 178, TOOL_FRAME_HEIGHT), 10, 32, TITLE_BAND, PANEL_BODY, title="Tools")
    rule = UNDO_ROW - UNDO_GAP // 2 - 1
    c.paint(c.rect((18, rule, 160, rule + 1)), (184, 206, 234))
    return c.finish()


def color_panel():
    c = Canvas(178, 93, COLUMN)
    panel(c, (0, 0, 178, 93), 10, 30, Vertical((44, 86, 144), NAVY, 0, 30), PANEL_BODY,
          title="Color")
    return c.finish()


def submit_panel():
    c = Canvas(178, 190, COLUMN)
    panel(c, (0, 0, 178, 190), 8, 20, Vertical((46, 88, 146), NAVY, 0, 20), SUBMIT_BODY,
          title="Submit to Korvelnet", title_size=11, border=(NAVY, 2))
    return c.finish()


# Where the program places the buttons on the submit panel (corners blend there).
SUBMIT_BUTTON_Y = 112
SAVE_BUTTON_Y = 154


def submit(pressed):
    style = STRONG_GREEN if pressed else PALE_GREEN
    badge = ((255, 255, 255), (40, 134, 54)) if pressed else ((52, 158, 70), WHITE)
    bg = SUBMIT_BODY.at(SUBMIT_BUTTON_Y + 16)
    return button(140, 33, style, "Submit", background=bg, size=14, radius=6,
                  icon=plus_badge(badge), icon_size=18, gap=7)


def small_button(text, icon_name, gray):
    bg = SUBMIT_BODY.at(SAVE_BUTTON_Y + 13)
    return button(68, 26, GRAY if gray else LIGHT, text, background=bg, size=11, radius=5,
                  icon=icon_name, icon_size=12, gap=4)


def dialog_button(text, style):
    return button(86, 25, style, text, background=DIALOG_STRIP, size=11, radius=5)


def zoom_button(text, icon_name, active):
    return button(84, 29, ACTIVE if active else LIGHT, text, background=STATUS, size=12,
                  radius=6, icon=icon_name, icon_size=15, gap=6)


def upload_logo():
    c = Canvas(300, 60, UPLOAD)
    mark, gap, size = 44, 12, 28
    words = text_width("Korvelnet", size)
    x = round((300 - (mark + gap + words)) / 2)
    korvelnet_mark(c, (x, 8, x + mark, 8 + mark))
    c.label("Korvelnet", size, WHITE, left=x + mark + gap, cy=24)
    c.label("change-request service", 11, (198, 222, 250), left=x + mark + gap + 1, cy=46,
            bold=False)
    return c.finish()


UPLOAD_CANCEL_BOX = (0, 0, 100, 30)
UPLOAD_CANCEL_RADIUS = 9


def upload_cancel():
    c = Canvas(100, 30, UPLOAD)
    face(c, UPLOAD_CANCEL_BOX, DARK, UPLOAD_CANCEL_RADIUS)
    c.label("CANCEL", 12, WHITE, centre=50, cy=15)
    return c.finish()


def upload_cancel_mask():
    """Magenta outside the face's rounded shape, black inside; no blending."""
    k = Canvas(0, 0).factor
    width, height = scaled_px(100), scaled_px(30)
    image = Image.new("RGB", (width, height))
    image.putdata([(0, 0, 0) if inside_rounded((x + 0.5) / k, (y + 0.5) / k, UPLOAD_CANCEL_BOX,
                                               UPLOAD_CANCEL_RADIUS) else (255, 0, 255)
                   for y in range(height) for x in range(width)])
    return image


ADVANTAGES = (
    "Your own change-request server",
    "Private projects for your team",
    "Unlimited screenshots",
    "Free to start, no card needed",
)
ADDRESS_BAND = (0, 226, 420, 276)
ADDRESS_FIELD = (74, 242, 404, 266)
BUTTON_STRIP = (0, 280, 420, 320)


def account_server():
    c = Canvas(420, 320, (248, 251, 255))
    c.paint(c.rect((0, 0, 420, 92)), Vertical((72, 130, 200), (30, 62, 110), 0, 92))
    korvelnet_mark(c, (20, 20, 72, 72))
    c.label("Your own Korvelnet, free", 20, WHITE, left=88, cy=38)
    c.label("A free personal edition of the change-request service", 11, (208, 226, 250),
            left=88, cy=62, bold=False)

    for i, text in enumerate(ADVANTAGES):
        cy = 116 + i * 27
        glyph_check_badge(c, (22, cy - 9, 40, cy + 9), (46, 160, 82), WHITE)
        c.label(text, 12, NAVY, left=50, cy=cy)

    cx, cy, r = 352, 158, 46
    c.paint(c.circle((cx, cy), r + 3), (255, 255, 255))
    c.paint(c.circle((cx, cy), r), Vertical((255, 210, 96), (246, 160, 40), cy - r, cy + r))
    c.label("FREE", 22, NAVY, centre=cx, cy=cy - 8)
    c.label("personal", 10, NAVY, centre=cx, cy=cy + 13)
    c.label("edition", 10, NAVY, centre=cx, cy=cy + 25)

    x0, y0, x1, y1 = ADDRESS_BAND
    c.paint(c.rect(ADDRESS_BAND), (224, 236, 251))
    c.paint(c.rect((x0, y0, x1, y0 + 1)), (178, 202, 234))
    c.label("Already have your own Korvelnet server? Enter its address:", 11, NAVY, left=16,
            cy=234)
    c.label("http://", 12, NAVY, right=70, cy=(ADDRESS_FIELD[1] + ADDRESS_FIELD[3]) / 2)
    c.paint(c.rect(inset(ADDRESS_FIELD, -1)), (122, 154, 198))
    c.paint(c.rect(ADDRESS_FIELD), WHITE)

    c.paint(c.rect(BUTTON_STRIP), DIALOG_STRIP)
    c.paint(c.rect((0, BUTTON_STRIP[1], 420, BUTTON_STRIP[1] + 1)), (200, 214, 234))
    return c.finish()


# -- catalogue -------------------------------------------------------------------

SMALL_TOOLS = {"pointer": 61, "arrow": 61}


def bitmaps():
    """Bitmap name -> function drawing it at the current scale."""
    bitmaps = {
        "about": about,
        "logo": logo,
        "tool_frame": tool_frame,
        "undo": lambda: small_face("undo"),
        "redo": lambda: small_face("redo"),
        "zoom_actual": lambda: zoom_button("1:1", "actual", False),
        "zoom_actual_active": lambda: zoom_button("1:1", "actual", True),
        "zoom_fit": lambda: zoom_button("Fit", "fit", False),
        "zoom_fit_active": lambda: zoom_button("Fit", "fit", True),
        "color_panel": color_panel,
        "submit_panel": submit_panel,
        "submit": lambda: submit(False),
        "submit_pressed": lambda: submit(True),
        "save": lambda: small_button("Save", "save", False),
        "save_gray": lambda: small_button("Save", "save", True),
        "email": lambda: small_button("Email", "email", False),
        "email_gray": lambda: small_button("Email", "email", True),
        "more_info": lambda: dialog_button("More Info", GREEN),
        "cancel_gray": lambda: dialog_button("Cancel", GRAY),
        "cancel_blue": lambda: dialog_button("Cancel", BLUE),
        "upload_logo": upload_logo,
        "upload_cancel": upload_cancel,
        "upload_cancel_mask": upload_cancel_mask,
        "account_server": account_server,
    }
    for name in TOOLS:
        size = SMALL_TOOLS.get(name, 62)
        bitmaps[name] = lambda n=name, s=size: tool_face(n, s, False)
        bitmaps[name + "_sel"] = lambda n=name, s=size: tool_face(n, s, True)
    return bitmaps


def cursor_file():
    image = pen_cursor()
    return winfmt.cur8(*image.size, *winfmt.palettise(image), cursor_hotspot())


def at_scale(percent, make):
    def draw():
        with scaled(percent / 100):
            return make()
    return draw


def scaled_folder(percent):
    return "" if percent == 100 else f"{percent}/"


def scaled_rc():
    """The resource compiler's lines for the images of the scales above 100 %."""
    lines = ["// Written by tools/images/make_images.py: the images of the display scales above",
             "// 100 %, each under its 100 % id plus " + str(SCALED_ID_STEP) +
             " times the scale's place.", ""]
    resources = [(f"IDB_{name.upper()}", "BITMAP", f"{name}.bmp") for name in sorted(bitmaps())]
    resources.append(("IDCUR_PEN", "CURSOR", "pen.cur"))
    for step, percent in enumerate(SCALES[1:], start=1):
        for ident, kind, file in resources:
            lines.append(f'{ident} + {step * SCALED_ID_STEP} {kind} '
                         f'"images/{scaled_folder(percent)}{file}"')
    return ("\n".join(lines) + "\n").encode()


def catalogue():
    """File name (relative to the images folder) -> function producing the file's bytes."""
    files = {
        "snapwick.ico": lambda: winfmt.ico(icon(snapwick_mark, snapwick_16)),
        "haltrix.ico": lambda: winfmt.ico(icon(haltrix_mark, haltrix_16)),
        SCALED_RC: scaled_rc,
    }
    for percent in SCALES:
        folder = scaled_folder(percent)
        files[folder + "pen.cur"] = at_scale(percent, cursor_file)
        for name, make in bitmaps().items():
            files[f"{folder}{name}.bmp"] = at_scale(percent, lambda m=make: winfmt.bmp24(m()))
    return files


def generate(out_dir):
    written = []
    for name, make in sorted(catalogue().items()):
        path = out_dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make())
        written.append(name)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=DEFAULT_OUT,
                        help="output directory (default: src/resources/images)")
    parser.add_argument("--preview", type=Path, metavar="PNG",
                        help="also write a contact sheet of all images for review")
    args = parser.parse_args(argv)
    written = generate(args.out)
    print(f"wrote {len(written)} files to {args.out}")
    if args.preview:
        from contact_sheet import contact_sheet
        contact_sheet(args.out).save(args.preview)
        print(f"wrote contact sheet {args.preview}")


if __name__ == "__main__":
    main()
