"""Tests of the hand-written BMP / ICO / CUR writers on tiny fixtures.

    cd tools/images && /usr/bin/python3 -m unittest test_winfmt
"""

import io
from pathlib import Path
import struct
import sys
import unittest

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

import winfmt  # noqa: E402


def image(mode, rows):
    """An image from a list of rows of pixel tuples."""
    im = Image.new(mode, (len(rows[0]), len(rows)))
    im.putdata([p for row in rows for p in row])
    return im


R, G, B, W = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


class AndMaskTest(unittest.TestCase):
    CASES = [
        # (width, height, transparent pixels (x, y), expected bytes, bottom row first)
        (3, 2, {(0, 0)}, b"\x00\x00\x00\x00" + b"\x80\x00\x00\x00"),
        (3, 2, {(2, 1)}, b"\x20\x00\x00\x00" + b"\x00\x00\x00\x00"),
        (9, 1, {(8, 0)}, b"\x00\x80\x00\x00"),
        (33, 1, {(0, 0), (32, 0)}, b"\x80\x00\x00\x00\x80\x00\x00\x00"),
        (43, 1, {(42, 0)}, b"\x00\x00\x00\x00\x00\x20\x00\x00"),
    ]

    def test_bits_rows_and_padding(self):
        for width, height, holes, expected in self.CASES:
            with self.subTest(width=width, height=height, holes=holes):
                flags = [(x, y) in holes for y in range(height) for x in range(width)]
                self.assertEqual(winfmt.and_mask(flags, width, height), expected)


class Bmp24Test(unittest.TestCase):
    def test_layout_is_bottom_up_bgr_with_padded_rows(self):
        data = winfmt.bmp24(image("RGB", [[R, G], [B, W]]))
        offset = struct.unpack_from("<I", data, 10)[0]
        self.assertEqual(struct.unpack_from("<IiiHHI", data, 14), (40, 2, 2, 1, 24, 0))
        # Bottom row first, BGR order, each 6-byte row padded to 8.
        self.assertEqual(data[offset:], bytes([255, 0, 0, 255, 255, 255, 0, 0,
                                               0, 0, 255, 0, 255, 0, 0, 0]))
        self.assertEqual(struct.unpack_from("<I", data, 2)[0], len(data))

    def test_pillow_reads_back_odd_widths(self):
        for width in (1, 2, 3, 5):
            with self.subTest(width=width):
                rows = [[(x * 40, y * 90, 7) for x in range(width)] for y in range(3)]
                im = Image.open(io.BytesIO(winfmt.bmp24(image("RGB", rows))))
                self.assertEqual(list(im.getdata()), [p for row in rows for p in row])


class IcoTest(unittest.TestCase):
    def setUp(self):
        self.small = image("RGBA", [[(10, 20, 30, 255), (0, 0, 0, 0)],
                                    [(200, 100, 50, 128), (1, 2, 3, 255)]])
        self.big = Image.new("RGBA", (32, 32), (0, 128, 255, 255))
        self.big.putpixel((31, 0), (0, 0, 0, 0))
        self.data = winfmt.ico([self.small, self.big])

    def entries(self):
        count = struct.unpack_from("<HHH", self.data, 0)[2]
        return [struct.unpack_from("<BBBBHHII", self.data, 6 + 16 * i) for i in range(count)]

    def test_entries_are_32_bit_dibs_with_doubled_height(self):
        for w, h, _, _, planes, bpp, length, offset in self.entries():
            with self.subTest(size=w):
                header = winfmt.BITMAPINFOHEADER.unpack_from(self.data, offset)
                self.assertEqual(header[:6], (40, w, 2 * h, 1, 32, 0))
                self.assertEqual((planes, bpp), (1, 32))
                self.assertEqual(length, 40 + w * h * 4 + (w + 31) // 32 * 4 * h)

    def test_pixels_bottom_up_bgra_and_mask_follows_alpha(self):
        _, _, _, _, _, _, _, offset = self.entries()[0]
        xor = self.data[offset + 40:offset + 40 + 16]
        self.assertEqual(xor, bytes([50, 100, 200, 128, 3, 2, 1, 255,
                                     30, 20, 10, 255, 0, 0, 0, 0]))
        mask = self.data[offset + 56:offset + 64]
        self.assertEqual(mask, b"\x00\x00\x00\x00\x40\x00\x00\x00")

    def test_pillow_round_trip_keeps_alpha(self):
        ico = Image.open(io.BytesIO(self.data))
        self.assertEqual(sorted(ico.info["sizes"]), [(2, 2), (32, 32)])
        self.assertEqual(list(ico.ico.getimage((2, 2)).convert("RGBA").getdata()),
                         list(self.small.getdata()))
        self.assertEqual(ico.ico.getimage((32, 32)).getpixel((31, 0))[3], 0)


class CursorTest(unittest.TestCase):
    def test_round_trip_odd_width(self):
        palette = [(0, 0, 0), (255, 0, 0), (0, 0, 255)]
        indices = [1, 0, 2, 2, 0,
                   0, 1, 1, 0, 2,
                   2, 0, 0, 0, 1]
        holes = [False, True, False, False, True,
                 True, False, False, False, False,
                 False, True, False, True, False]
        data = winfmt.cur8(5, 3, indices, palette, holes, (0, 2))
        self.assertEqual(struct.unpack_from("<HHH", data, 0), (0, 2, 1))
        self.assertEqual(struct.unpack_from("<BBBBHH", data, 6), (5, 3, 0, 0, 0, 2))
        decoded, hotspot, info = winfmt.read_cur8(data)
        self.assertEqual(hotspot, (0, 2))
        self.assertEqual(info["bpp"], 8)
        for i, (index, hole) in enumerate(zip(indices, holes)):
            x, y = i % 5, i // 5
            with self.subTest(x=x, y=y):
                self.assertEqual(info["index"](x, y), index)
                expected = (0, 0, 0, 0) if hole else palette[index] + (255,)
                self.assertEqual(decoded.getpixel((x, y)), expected)

    def test_palette_must_start_with_black(self):
        with self.assertRaises(ValueError):
            winfmt.cur8(1, 1, [0], [(255, 255, 255)], [True], (0, 0))


class PalettiseTest(unittest.TestCase):
    def test_few_colours_kept_exactly_and_holes_use_black(self):
        im = image("RGBA", [[(9, 9, 9, 255), (200, 0, 0, 40)], [(0, 0, 0, 255), (9, 9, 9, 200)]])
        indices, palette, holes = winfmt.palettise(im)
        self.assertEqual(holes, [False, True, False, False])
        self.assertEqual(palette[0], (0, 0, 0))
        self.assertEqual(indices[1], 0)
        self.assertEqual([palette[i] for i in indices], [(9, 9, 9), (0, 0, 0), (0, 0, 0),
                                                          (9, 9, 9)])

    def test_many_colours_reduced_to_256_entries(self):
        im = Image.new("RGBA", (40, 40))
        im.putdata([(x * 6, y * 6, (x * y) % 256, 255) for y in range(40) for x in range(40)])
        im.putpixel((0, 0), (255, 255, 255, 0))
        indices, palette, holes = winfmt.palettise(im)
        self.assertLessEqual(len(palette), 256)
        self.assertEqual(palette[0], (0, 0, 0))
        self.assertEqual(indices[0], 0)
        self.assertTrue(all(i > 0 for i, hole in zip(indices, holes) if not hole))
        self.assertTrue(all(0 <= i < len(palette) for i in indices))


if __name__ == "__main__":
    unittest.main()
