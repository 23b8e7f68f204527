"""Writers for the Windows image formats windres consumes: BMP, ICO and CUR.

Written by hand with struct so the exact layout is under our control:
uncompressed 24-bit BMPs, icons made of 32-bit BGRA DIB entries (never
PNG-compressed) and an 8-bit palettised cursor.
"""

import struct

from PIL import Image

BITMAPINFOHEADER = struct.Struct("<IiiHHIIiiII")


def _info_header(width, height, bpp, image_size, colours_used=0):
    return BITMAPINFOHEADER.pack(40, width, height, 1, bpp, 0, image_size, 0, 0, colours_used, 0)


def _padded(row, multiple=4):
    return row + b"\0" * (-len(row) % multiple)


def bmp24(image):
    """An uncompressed 24-bit bottom-up BMP file of an RGB image."""
    image = image.convert("RGB")
    width, height = image.size
    stride = width * 3
    raw = image.tobytes("raw", "BGR")
    rows = [_padded(raw[y * stride:(y + 1) * stride]) for y in reversed(range(height))]
    pixels = b"".join(rows)
    offset = 14 + BITMAPINFOHEADER.size
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    # 2835 pixels per metre is 72 dpi.
    info = BITMAPINFOHEADER.pack(40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info + pixels


def and_mask(transparent, width, height):
    """1 bpp AND mask, bottom-up, rows padded to 32 bits; bit set = transparent.

    `transparent` is a row-major, top-down sequence of booleans.
    """
    rows = []
    for y in reversed(range(height)):
        row = bytearray((width + 31) // 32 * 4)
        for x in range(width):
            if transparent[y * width + x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        rows.append(bytes(row))
    return b"".join(rows)


def _icon_dib(image):
    image = image.convert("RGBA")
    width, height = image.size
    pixels = list(image.getdata())
    xor = bytearray()
    for y in reversed(range(height)):
        for r, g, b, a in pixels[y * width:(y + 1) * width]:
            xor += bytes((b, g, r, a)) if a else b"\0\0\0\0"
    mask = and_mask([p[3] == 0 for p in pixels], width, height)
    return _info_header(width, height * 2, 32, len(xor) + len(mask)) + bytes(xor) + mask


def ico(images):
    """An .ico file holding one 32-bit BGRA DIB entry per RGBA image."""
    entries = [_icon_dib(im) for im in images]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    blobs = b""
    for im, blob in zip(images, entries):
        w, h = im.size
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    return directory + blobs


def palettise(image, alpha_threshold=128):
    """Reduce an RGBA image to (indices, palette, transparent) for an 8-bit cursor.

    Pixels below the alpha threshold become transparent and use index 0,
    which is black.  The others become opaque in their own colour; with more
    than 255 distinct colours those are reduced by median cut.
    """
    image = image.convert("RGBA")
    transparent = [a < alpha_threshold for *_, a in image.getdata()]
    opaque = [(r, g, b) for (r, g, b, _), t in zip(image.getdata(), transparent) if not t]
    distinct = sorted(set(opaque))
    if len(distinct) <= 255:
        palette = [(0, 0, 0)] + distinct
        lookup = {colour: i + 1 for i, colour in enumerate(distinct)}
        mapped = [lookup[p] for p in opaque]
    else:
        strip = Image.new("RGB", (len(opaque), 1))
        strip.putdata(opaque)
        reduced = strip.quantize(255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        flat = reduced.getpalette()[:255 * 3]
        palette = [(0, 0, 0)] + [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
        mapped = [i + 1 for i in reduced.getdata()]
    values = iter(mapped)
    indices = [0 if t else next(values) for t in transparent]
    return indices, palette, transparent


def cur8(width, height, indices, palette, transparent, hotspot):
    """A single-image .cur file: 8 bpp palettised DIB plus AND mask."""
    if len(palette) > 256 or palette[0] != (0, 0, 0):
        raise ValueError("palette must hold at most 256 colours and start with black")
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += b"\0" * (4 * (256 - len(palette)))
    xor = b"".join(_padded(bytes(indices[y * width:(y + 1) * width]))
                   for y in reversed(range(height)))
    mask = and_mask(transparent, width, height)
    dib = (_info_header(width, height * 2, 8, len(xor) + len(mask), colours_used=256) +
           colours + xor + mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hotspot[0], hotspot[1],
                             len(dib), len(directory) + 16)
    return directory + dib


def read_cur8(data):
    """Decode a file written by cur8: returns (RGBA image, hotspot, header fields).

    Only the layout cur8 produces is understood; anything else raises ValueError.
    """
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind, count) != (0, 2, 1):
        raise ValueError(f"not a single-image cursor: {reserved}, {kind}, {count}")
    w, h, colours, _, hot_x, hot_y, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    fields = BITMAPINFOHEADER.unpack_from(data, offset)
    header_size, width, height2, planes, bpp, compression = fields[:6]
    if (header_size, planes, bpp, compression) != (40, 1, 8, 0) or height2 != 2 * h or width != w:
        raise ValueError(f"unexpected cursor DIB header {fields}")
    pos = offset + header_size
    palette = [struct.unpack_from("<BBBB", data, pos + 4 * i)[2::-1] for i in range(256)]
    pos += 4 * 256
    stride = (width + 3) // 4 * 4
    mask_stride = (width + 31) // 32 * 4
    mask_pos = pos + stride * h
    if offset + size != mask_pos + mask_stride * h or len(data) != offset + size:
        raise ValueError("cursor sizes do not add up")
    image = Image.new("RGBA", (width, h))
    for y in range(h):
        row = pos + (h - 1 - y) * stride
        mask_row = mask_pos + (h - 1 - y) * mask_stride
        for x in range(width):
            transparent = data[mask_row + (x >> 3)] & (0x80 >> (x & 7))
            colour = palette[data[row + x]]
            image.putpixel((x, y), (0, 0, 0, 0) if transparent else colour + (255,))
    info = {"entry_size": (w, h), "colour_count": colours, "bpp": bpp,
            "index": lambda x, y: data[pos + (h - 1 - y) * stride + x]}
    return image, (hot_x, hot_y), info
