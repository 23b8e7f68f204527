#!/usr/bin/python3
"""Check the files in src/resources/images/: formats, sizes, blending colours.

    /usr/bin/python3 tools/images/check_images.py [--dir DIR] [--no-regenerate]

Also regenerates everything into a temporary directory and compares bytes,
which catches both a non-deterministic generator and stale committed files.
Exits non-zero and lists the problems if anything is off.
"""

import argparse
from pathlib import Path
import struct
import sys
import tempfile

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

import winfmt  # noqa: E402
from draw import scaled_px  # noqa: E402
from make_images import ICON_SIZES, SCALED_RC, SCALES, scaled_folder  # noqa: E402

IMAGES = Path(__file__).resolve().parents[2] / "src" / "resources" / "images"

COLUMN = (63, 112, 170)
STATUS = (168, 202, 240)
UPLOAD = (62, 114, 170)
MAGENTA, BLACK, WHITE = (255, 0, 255), (0, 0, 0), (255, 255, 255)

BITMAPS = {
    "about": (132, 258), "logo": (176, 32), "tool_frame": (178, 382),
    "pointer": (61, 61), "pointer_sel": (61, 61), "arrow": (61, 61), "arrow_sel": (61, 61),
    "pen": (62, 62), "pen_sel": (62, 62), "highlight": (62, 62), "highlight_sel": (62, 62),
    "text": (62, 62), "text_sel": (62, 62), "crop": (62, 62), "crop_sel": (62, 62),
    "redact": (62, 62), "redact_sel": (62, 62), "step": (62, 62), "step_sel": (62, 62),
    "undo": (62, 31), "redo": (62, 31),
    "zoom_actual": (84, 29), "zoom_actual_active": (84, 29), "zoom_fit": (84, 29),
    "zoom_fit_active": (84, 29),
    "color_panel": (178, 93), "submit_panel": (178, 190),
    "submit": (140, 33), "submit_pressed": (140, 33),
    "save": (68, 26), "save_gray": (68, 26), "email": (68, 26), "email_gray": (68, 26),
    "more_info": (86, 25), "cancel_gray": (86, 25), "cancel_blue": (86, 25),
    "upload_logo": (300, 60), "upload_cancel": (100, 30), "upload_cancel_mask": (100, 30),
    "account_server": (420, 320),
}
ICONS = ("snapwick", "haltrix")
# Images drawn as plain rectangles on a known background: their corners must match it.
CORNERS = {"logo": COLUMN, "tool_frame": COLUMN, "color_panel": COLUMN, "submit_panel": COLUMN,
           "upload_logo": UPLOAD, "zoom_actual": STATUS, "zoom_actual_active": STATUS,
           "zoom_fit": STATUS, "zoom_fit_active": STATUS}


class Checker:
    def __init__(self):
        self.problems = []

    def expect(self, ok, what):
        if not ok:
            self.problems.append(what)
        return ok


def check_bmp(ck, path, size):
    data = path.read_bytes()
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    header_size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    ck.expect(magic == b"BM" and file_size == len(data), f"{path.name}: not a whole BMP file")
    ck.expect((header_size, planes, bpp, compression) == (40, 1, 24, 0),
              f"{path.name}: want uncompressed 24-bit, got {bpp} bpp, compression {compression}")
    ck.expect((width, height) == size, f"{path.name}: size {width}x{height}, want {size}")
    ck.expect(offset + (width * 3 + 3) // 4 * 4 * abs(height) == len(data),
              f"{path.name}: pixel data length does not match")
    with Image.open(path) as im:
        ck.expect(im.mode == "RGB" and im.size == size, f"{path.name}: Pillow reads {im.mode}")
        return im.copy()


def check_ico(ck, path):
    data = path.read_bytes()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if not ck.expect((reserved, kind, count) == (0, 1, len(ICON_SIZES)),
                     f"{path.name}: want an icon with {len(ICON_SIZES)} images"):
        return
    sizes = []
    for i in range(count):
        w, h, _, _, planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        sizes.append(w)
        blob = data[offset:offset + length]
        name = f"{path.name} {w}x{h}"
        if not ck.expect(not blob.startswith(b"\x89PNG"), f"{name}: PNG entry, want a DIB"):
            continue
        hdr = winfmt.BITMAPINFOHEADER.unpack_from(blob, 0)
        xor_len, mask_stride = w * h * 4, (w + 31) // 32 * 4
        if not (ck.expect(hdr[:6] == (40, w, 2 * h, 1, 32, 0) and bpp == 32,
                          f"{name}: want a 32-bit BI_RGB DIB with doubled height, got {hdr[:6]}")
                and ck.expect(length == len(blob) == 40 + xor_len + mask_stride * h,
                              f"{name}: entry length wrong")):
            continue
        alphas = blob[40 + 3:40 + xor_len:4]
        mask = blob[40 + xor_len:]
        for y in range(h):  # both bottom-up
            for x in range(w):
                bit = bool(mask[y * mask_stride + (x >> 3)] & (0x80 >> (x & 7)))
                if bit != (alphas[y * w + x] == 0):
                    ck.expect(False, f"{name}: AND mask disagrees with alpha at ({x}, {h-1-y})")
                    break
        ck.expect(0 in alphas and 255 in alphas, f"{name}: want transparent and opaque pixels")
    ck.expect(sorted(sizes) == list(ICON_SIZES), f"{path.name}: sizes {sizes}")
    with Image.open(path) as ico:
        ck.expect(sorted(ico.info["sizes"]) == [(s, s) for s in ICON_SIZES],
                  f"{path.name}: Pillow sees sizes {ico.info['sizes']}")
        for s in ICON_SIZES:
            im = ico.ico.getimage((s, s))
            ck.expect(im.mode == "RGBA" and im.size == (s, s), f"{path.name}: {s} px not RGBA")


def check_cursor(ck, path, percent):
    k = percent / 100
    size = (scaled_px(43, k), scaled_px(32, k))
    tip = (0, size[1] - 1)
    data = path.read_bytes()
    try:
        image, hotspot, info = winfmt.read_cur8(data)
    except ValueError as e:
        ck.expect(False, f"{path.name}: {e}")
        return
    ck.expect(info["entry_size"] == size and image.size == size,
              f"{path}: size {image.size}, want {size}")
    ck.expect(hotspot == tip, f"{path}: hotspot {hotspot}, want {tip}")
    ck.expect(info["colour_count"] == 0, f"{path}: directory colour count should be 0")
    r, g, b, a = image.getpixel(tip)
    ck.expect(a == 255 and r > 180 and g < 80 and b < 80,
              f"{path}: tip pixel {tip} is {(r, g, b, a)}, want opaque red")
    width, height = size
    transparent = [(x, y) for y in range(height) for x in range(width)
                   if image.getpixel((x, y))[3] == 0]
    ck.expect(len(transparent) > width * height // 3, f"{path}: hardly any transparent pixels")
    ck.expect(all(info["index"](x, y) == 0 for x, y in transparent),
              f"{path}: transparent pixels must use colour index 0 (black)")
    ck.expect(image.getpixel((width - 1, height - 1))[3] == 0 and image.getpixel((0, 0))[3] == 0,
              f"{path}: corners away from the tip should be transparent")


def check_bitmap_content(ck, images):
    for name, colour in CORNERS.items():
        im = images[name]
        w, h = im.size
        for xy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            ck.expect(im.getpixel(xy) == colour, f"{name}.bmp: corner {xy} is {im.getpixel(xy)}")
    panel_body = images["tool_frame"].getpixel((89, 150))
    for name, size in BITMAPS.items():
        if size in ((61, 61), (62, 62), (62, 31)):
            ck.expect(images[name].getpixel((0, 0)) == panel_body,
                      f"{name}.bmp: corner should match the tool frame body {panel_body}")
    for name in ("tool_frame", "color_panel"):
        ck.expect(images[name].getpixel((89, 6)) != images[name].getpixel((89, 60)),
                  f"{name}.bmp: title band and body should differ")

    mask = images["upload_cancel_mask"]
    colours = {c for _, c in mask.getcolors(1 << 16)}
    ck.expect(colours <= {MAGENTA, BLACK, WHITE},
              f"upload_cancel_mask.bmp: stray colours {colours - {MAGENTA, BLACK, WHITE}}")
    ck.expect([mask.getpixel(xy) for xy in ((0, 0), (99, 29), (50, 15), (50, 0), (0, 15))]
              == [MAGENTA, MAGENTA, BLACK, BLACK, BLACK],
              "upload_cancel_mask.bmp: want magenta corners and a black face filling the edges")

    account = images["account_server"]
    field = account.crop((74, 242, 404, 266))
    ck.expect(field.getcolors() == [(330 * 24, WHITE)],
              "account_server.bmp: the address field area must be plain white")
    strip = account.crop((0, 281, 420, 320))
    ck.expect(len(strip.getcolors(1 << 16)) == 1, "account_server.bmp: button strip not plain")


def check_scaled_corners(ck, images, folder):
    """A scaled image blends with the same backgrounds as its 100 % original."""
    for name, colour in CORNERS.items():
        im = images[name]
        w, h = im.size
        for xy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            ck.expect(im.getpixel(xy) == colour,
                      f"{folder}{name}.bmp: corner {xy} is {im.getpixel(xy)}")


def check_regeneration(ck, directory):
    import make_images
    with tempfile.TemporaryDirectory() as tmp:
        make_images.generate(Path(tmp))
        fresh = {str(p.relative_to(tmp)): p.read_bytes() for p in Path(tmp).rglob("*")
                 if p.is_file()}
    for name, data in sorted(fresh.items()):
        ck.expect((directory / name).exists() and (directory / name).read_bytes() == data,
                  f"{name}: differs from a fresh run of make_images.py")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", type=Path, default=IMAGES)
    parser.add_argument("--no-regenerate", action="store_true",
                        help="skip comparing against a fresh run of the generator")
    args = parser.parse_args(argv)
    ck = Checker()
    expected = {f"{n}.ico" for n in ICONS} | {SCALED_RC}
    for percent in SCALES:
        folder = scaled_folder(percent)
        expected |= {f"{folder}{n}.bmp" for n in BITMAPS} | {f"{folder}pen.cur"}
    present = {str(p.relative_to(args.dir)) for p in args.dir.rglob("*") if p.is_file()}
    ck.expect(not expected - present, f"missing: {sorted(expected - present)}")
    ck.expect(not present - expected, f"unexpected: {sorted(present - expected)}")
    for percent in SCALES:
        folder = scaled_folder(percent)
        k = percent / 100
        images = {}
        for name, (width, height) in BITMAPS.items():
            path = args.dir / f"{folder}{name}.bmp"
            if path.exists():
                images[name] = check_bmp(ck, path, (scaled_px(width, k), scaled_px(height, k)))
        if percent == 100 and len(images) == len(BITMAPS):
            check_bitmap_content(ck, images)
        elif len(images) == len(BITMAPS):
            check_scaled_corners(ck, images, folder)
        if (args.dir / f"{folder}pen.cur").exists():
            check_cursor(ck, args.dir / f"{folder}pen.cur", percent)
    for name in ICONS:
        if (args.dir / f"{name}.ico").exists():
            check_ico(ck, args.dir / f"{name}.ico")
    if not args.no_regenerate:
        check_regeneration(ck, args.dir)
    for problem in ck.problems:
        print("FAIL", problem)
    print(f"{len(expected)} files checked, {len(ck.problems)} problems")
    return 1 if ck.problems else 0


if __name__ == "__main__":
    sys.exit(main())
