"""Contact sheet of every generated image, for review by a person.

Shows the files as written (re-read from disk), enlarged, plus mock-ups that
place the pieces the way the program does so seams and corners can be judged.
"""

from PIL import Image, ImageDraw

from draw import font
import make_images as mi
import winfmt

SHEET_WIDTH = 1480
MARGIN = 16
BACKGROUND = (206, 208, 212)
CAPTION = (40, 44, 52)


def checker(size, cell=4):
    image = Image.new("RGB", size, (255, 255, 255))
    draw = ImageDraw.Draw(image)
    for y in range(0, size[1], cell):
        for x in range(0, size[0], cell):
            if (x // cell + y // cell) % 2:
                draw.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(204, 204, 204))
    return image


def enlarged(image, scale):
    return image.resize((image.width * scale, image.height * scale), Image.NEAREST)


def on(background, image, scale=1):
    """`image` (RGBA or RGB) enlarged by `scale` over a colour or a checkerboard."""
    image = image.convert("RGBA")
    image = enlarged(image, scale)
    base = (checker(image.size, 4 * scale) if background == "checker"
            else Image.new("RGB", image.size, background)).convert("RGBA")
    base.alpha_composite(image)
    return base.convert("RGB")


def ico_frames(path):
    frames = []
    with Image.open(path) as ico:
        for size in sorted(ico.info["sizes"]):
            frames.append(ico.ico.getimage(size).convert("RGBA"))
    return frames


def bmp(out, name):
    with Image.open(out / f"{name}.bmp") as im:
        return im.convert("RGB")


class Sheet:
    """Simple flow layout: tiles left to right, wrapping, with section titles."""

    def __init__(self):
        self.items = []  # (x, y, image, caption)
        self.x, self.y, self.row_h = MARGIN, MARGIN, 0

    def section(self, title):
        self.newline()
        self.items.append((MARGIN, self.y, None, title))
        self.y += 26

    def newline(self):
        if self.row_h:
            self.y += self.row_h + 10
        self.x, self.row_h = MARGIN, 0

    def add(self, image, caption=""):
        if self.x + image.width > SHEET_WIDTH - MARGIN:
            self.newline()
        self.items.append((self.x, self.y, image, caption))
        self.x += max(image.width, len(caption) * 7) + 14
        self.row_h = max(self.row_h, image.height + (18 if caption else 0))

    def render(self):
        self.newline()
        sheet = Image.new("RGB", (SHEET_WIDTH, self.y + MARGIN), BACKGROUND)
        draw = ImageDraw.Draw(sheet)
        for x, y, image, caption in self.items:
            if image is None:
                draw.text((x, y), caption, font=font(16), fill=CAPTION)
                continue
            sheet.paste(image, (x, y))
            if caption:
                draw.text((x, y + image.height + 3), caption, font=font(11, False), fill=CAPTION)
        return sheet


def right_column(out):
    """The editor's right-hand column assembled from its pieces."""
    col = Image.new("RGB", (210, 8 + 32 + 10 + mi.TOOL_FRAME_HEIGHT + 10 + 93 + 10 + 190 + 10), mi.COLUMN)
    col.paste(bmp(out, "logo"), (17, 8))
    fx, fy = 16, 50
    col.paste(bmp(out, "tool_frame"), (fx, fy))
    tools = list(mi.TOOLS)
    for i, name in enumerate(tools):
        x = fx + mi.TOOL_BUTTON_COLUMNS[i % 2]
        y = fy + mi.TOOL_BUTTON_ROWS[i // 2]
        col.paste(bmp(out, name + ("_sel" if name == "pen" else "")), (x, y))
    col.paste(bmp(out, "undo"), (fx + 18, fy + mi.UNDO_ROW))
    col.paste(bmp(out, "redo"), (fx + 98, fy + mi.UNDO_ROW))
    cy = fy + mi.TOOL_FRAME_HEIGHT + 10
    col.paste(bmp(out, "color_panel"), (fx, cy))
    draw = ImageDraw.Draw(col)
    draw.rectangle((fx + 19, cy + 39, fx + 47, cy + 70), fill=(220, 40, 40), outline=(0, 0, 0))
    swatches = [(0, 0, 0), (255, 255, 255), (220, 40, 40), (240, 140, 0), (250, 220, 0),
                (40, 170, 60), (0, 160, 200), (40, 80, 220), (140, 60, 200), (230, 90, 170),
                (128, 128, 128), (120, 70, 30)]
    for i, colour in enumerate(swatches):
        x = fx + 57 + (i % 6) * 16
        y = cy + 39 + (i // 6) * 16
        draw.rectangle((x, y, x + 14, y + 14), fill=colour, outline=(60, 60, 60))
    sy = cy + 93 + 10
    col.paste(bmp(out, "submit_panel"), (fx, sy))
    draw.text((fx + 12, sy + 30), "( ) Create CR", font=font(11, False), fill=(0, 0, 0))
    draw.text((fx + 12, sy + 48), "(o) Add to existing CR", font=font(11, False), fill=(0, 0, 0))
    draw.rectangle((fx + 12, sy + 68, fx + 165, sy + 88), fill=(255, 255, 255),
                   outline=(120, 120, 120))
    col.paste(bmp(out, "submit"), (fx + 19, sy + mi.SUBMIT_BUTTON_Y))
    col.paste(bmp(out, "save"), (fx + 19, sy + mi.SAVE_BUTTON_Y))
    col.paste(bmp(out, "email_gray"), (fx + 91, sy + mi.SAVE_BUTTON_Y))
    return col


def status_strip(out):
    strip = Image.new("RGB", (200, 37), mi.STATUS)
    strip.paste(bmp(out, "zoom_actual_active"), (12, 4))
    strip.paste(bmp(out, "zoom_fit"), (104, 4))
    return strip


def upload_dialog(out):
    dialog = Image.new("RGB", (320, 120), mi.UPLOAD)
    dialog.paste(bmp(out, "upload_logo"), (10, 8))
    face, mask = bmp(out, "upload_cancel"), bmp(out, "upload_cancel_mask")
    x, y = 110, 80
    for j in range(face.height):
        for i in range(face.width):
            if mask.getpixel((i, j)) == (255, 0, 255):
                face.putpixel((i, j), (250, 240, 200))  # cut out: what lies behind
    dialog.paste(Image.new("RGB", (face.width + 8, face.height + 8), (250, 240, 200)),
                 (x - 4, y - 4))
    dialog.paste(face, (x, y))
    return dialog


def account_dialog(out):
    dialog = bmp(out, "account_server")
    for name, x in (("more_info", 16), ("cancel_blue", 167), ("cancel_gray", 318)):
        dialog.paste(bmp(out, name), (x, 287))
    return dialog


def contact_sheet(out):
    sheet = Sheet()
    sheet.section("Icons (on tray greys and a checkerboard)")
    for name in ("snapwick", "haltrix"):
        frames = ico_frames(out / f"{name}.ico")
        for bg in ((32, 32, 32), (240, 240, 240), (0, 84, 166)):
            for frame in frames:
                sheet.add(on(bg, frame), f"{frame.width}")
        for frame in frames:
            sheet.add(on("checker", frame, 96 // frame.width * 2), f"{name} {frame.width}")
    sheet.section("Cursor pen.cur (8x, then 1x on white, dark, photo-like)")
    cursor, _, _ = winfmt.read_cur8((out / "pen.cur").read_bytes())
    sheet.add(on("checker", cursor, 8), "pen.cur x8")
    for bg in ((255, 255, 255), (30, 30, 30), (120, 160, 90)):
        sheet.add(on(bg, cursor), "")

    sheet.section("Tool faces (x2)")
    for name in mi.TOOLS:
        for suffix in ("", "_sel"):
            sheet.add(on(mi.PANEL_BODY, bmp(out, name + suffix), 2), name + suffix)
    sheet.section("Buttons (x2)")
    for name in ("undo", "redo", "zoom_actual", "zoom_actual_active", "zoom_fit",
                 "zoom_fit_active", "submit", "submit_pressed", "save", "save_gray", "email",
                 "email_gray", "more_info", "cancel_gray", "cancel_blue", "upload_cancel",
                 "upload_cancel_mask"):
        sheet.add(enlarged(bmp(out, name), 2), name)
    sheet.section("Panels and pictures (x2)")
    for name in ("logo", "upload_logo", "about", "tool_frame", "color_panel", "submit_panel"):
        sheet.add(enlarged(bmp(out, name), 2), name)
    sheet.section("Mock-ups (x2): right column, status strip, upload dialog, account dialog")
    for mock in (right_column(out), status_strip(out), upload_dialog(out), account_dialog(out)):
        sheet.add(enlarged(mock, 2))
    return sheet.render()
