"""Small drawing vocabulary shared by every Snapwick image.

Shapes are rasterised SUPERSAMPLE times larger than the final image and
box-filtered down, which gives anti-aliased edges while every coordinate
stays expressed in final pixels.  Text labels are rendered afterwards at the
final size so FreeType hinting keeps small lettering crisp.

Every image is drawn for a display scale (1.0 at 100 %).  Coordinates stay in
the pixels of 100 %; a canvas made inside `scaled(factor)` multiplies them,
its size, stroke widths, radii and font sizes by the factor, so the same
drawing gives a sharp image of the scaled size instead of a stretched one.
"""

from contextlib import contextmanager
from dataclasses import dataclass
from functools import lru_cache
import math

from PIL import Image, ImageChops, ImageDraw, ImageFont

SUPERSAMPLE = 4
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"

_scale = 1.0


@contextmanager
def scaled(factor):
    """Canvases made and text measured inside draw for this display scale."""
    global _scale
    previous, _scale = _scale, factor
    try:
        yield
    finally:
        _scale = previous


def current_scale():
    return _scale


def scaled_px(value, factor=None):
    """A length of 100 % in whole pixels of the scale, halves rounded up (as the program's
    MulDiv does)."""
    factor = _scale if factor is None else factor
    return math.floor(value * factor + 0.5)


@lru_cache(maxsize=None)
def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(FONT_DIR + name, size)


def font_size(size, factor):
    return size if factor == 1 else round(size * factor)


def text_width(text, size, bold=True):
    """Advance of the text in pixels of 100 %, as it is drawn at the current scale."""
    return font(font_size(size, _scale), bold).getlength(text) / _scale


def mix(a, b, t):
    """Colour t of the way from a to b."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def rgba(colour):
    return tuple(colour) + (255,) if len(colour) == 3 else tuple(colour)


def inset(box, d):
    x0, y0, x1, y1 = box
    return (x0 + d, y0 + d, x1 - d, y1 - d)


@dataclass(frozen=True)
class Vertical:
    """Linear gradient from `top` at y0 to `bottom` at y1 (final pixels)."""

    top: tuple
    bottom: tuple
    y0: float
    y1: float

    def at(self, y):
        """Colour at final-pixel row y (centre of the row)."""
        t = (y + 0.5 - self.y0) / max(self.y1 - self.y0, 1e-6)
        return mix(self.top, self.bottom, min(max(t, 0.0), 1.0))

    def render(self, size, factor=1.0):
        width, height = size
        column = Image.new("RGBA", (1, height))
        span = max(self.y1 - self.y0, 1e-6)
        rows = []
        for y in range(height):
            t = ((y + 0.5) / (SUPERSAMPLE * factor) - self.y0) / span
            rows.append(mix(rgba(self.top), rgba(self.bottom), min(max(t, 0.0), 1.0)))
        column.putdata(rows)
        return column.resize((width, height), Image.NEAREST)


class Mask:
    """Coverage of a shape on the supersampled grid; combine with & | -."""

    def __init__(self, image):
        self.image = image

    def __and__(self, other):
        return Mask(ImageChops.multiply(self.image, other.image))

    def __or__(self, other):
        return Mask(ImageChops.lighter(self.image, other.image))

    def __sub__(self, other):
        return Mask(ImageChops.subtract(self.image, other.image))


@dataclass(frozen=True)
class Label:
    text: str
    x: int  # left of the ink advance
    baseline: int
    size: int
    colour: tuple
    bold: bool


class Canvas:
    """An RGBA picture of `width` x `height` pixels of 100 %, drawn at the current scale."""

    def __init__(self, width, height, background=(0, 0, 0, 0), *, factor=None):
        self.width, self.height = width, height
        self.factor = _scale if factor is None else factor
        self.size = (scaled_px(width, self.factor), scaled_px(height, self.factor))
        self._unit = SUPERSAMPLE * self.factor  # supersampled pixels per pixel of 100 %
        self._big = Image.new("RGBA", (self.size[0] * SUPERSAMPLE, self.size[1] * SUPERSAMPLE),
                              rgba(background))
        self._labels = []

    # -- shapes ---------------------------------------------------------------

    def _new_mask(self, draw_fn):
        image = Image.new("L", self._big.size, 0)
        draw_fn(ImageDraw.Draw(image))
        return Mask(image)

    def _box(self, box):
        """Final-pixel box [x0, x1) x [y0, y1) to inclusive supersampled bounds."""
        x0, y0, x1, y1 = (round(v * self._unit) for v in box)
        return (x0, y0, x1 - 1, y1 - 1)

    def _pt(self, point):
        # A supersampled pixel i is centred on final coordinate (i + 0.5) / unit.
        return (point[0] * self._unit - 0.5, point[1] * self._unit - 0.5)

    def rect(self, box):
        return self._new_mask(lambda d: d.rectangle(self._box(box), fill=255))

    def rounded(self, box, radius):
        if radius <= 0:
            return self.rect(box)
        return self._new_mask(
            lambda d: d.rounded_rectangle(self._box(box), radius * self._unit, fill=255)
        )

    def ellipse(self, box):
        return self._new_mask(lambda d: d.ellipse(self._box(box), fill=255))

    def circle(self, centre, radius):
        cx, cy = centre
        return self.ellipse((cx - radius, cy - radius, cx + radius, cy + radius))

    def polygon(self, points):
        return self._new_mask(lambda d: d.polygon([self._pt(p) for p in points], fill=255))

    def stroke(self, points, width, closed=False):
        """A polyline of the given width with round caps and joins."""
        pts = [self._pt(p) for p in points]
        if closed:
            pts.append(pts[0])
        r = width * self._unit / 2

        def draw(d):
            d.line(pts, fill=255, width=max(1, round(width * self._unit)), joint="curve")
            for x, y in pts:
                d.ellipse((x - r, y - r, x + r, y + r), fill=255)

        return self._new_mask(draw)

    # -- painting -------------------------------------------------------------

    def layer(self):
        """A transparent canvas of the same size, to be merged back with merge()."""
        return Canvas(self.width, self.height, factor=self.factor)

    def merge(self, layer):
        self._big.alpha_composite(layer._big)
        self._labels.extend(layer._labels)

    def overlay(self, draw_fn, *args, **kwargs):
        """Run draw_fn(layer, *args, **kwargs) on a fresh layer and merge it.

        Motifs that erase gaps into themselves must be drawn this way so the
        gaps show what lies underneath.
        """
        layer = self.layer()
        draw_fn(layer, *args, **kwargs)
        self.merge(layer)

    def paint(self, mask, paint):
        """Composite a colour (RGB/RGBA) or a gradient through `mask`."""
        if isinstance(paint, Vertical):
            layer = paint.render(self._big.size, self.factor)
        else:
            layer = Image.new("RGBA", self._big.size, rgba(paint))
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask.image))
        self._big.alpha_composite(layer)

    def erase(self, mask):
        """Make the masked area transparent (used to separate overlapping motifs)."""
        alpha = ImageChops.subtract(self._big.getchannel("A"), mask.image)
        self._big.putalpha(alpha)

    def label(self, text, size, colour, *, centre=None, left=None, right=None, cy=None, bold=True):
        """Queue crisp text whose capital letters are vertically centred on cy.

        Horizontal placement: centred on `centre`, or starting at `left`, or
        ending at `right`.
        """
        k = self.factor
        size = font_size(size, k)
        f = font(size, bold)
        ink_w = f.getlength(text)
        cap = -f.getbbox("H", anchor="ls")[1]
        if centre is not None:
            x = centre * k - ink_w / 2
        elif left is not None:
            x = left * k
        else:
            x = right * k - ink_w
        baseline = cy * k + cap / 2
        self._labels.append(Label(text, round(x), round(baseline), size, colour, bold))

    def finish(self, mode="RGB", background=None):
        """Downsample, draw the labels and return a Pillow image in `mode`."""
        small = self._big.resize(self.size, Image.BOX)
        if mode == "RGB":
            base = Image.new("RGBA", small.size, rgba(background or (255, 255, 255)))
            base.alpha_composite(small)
            small = base.convert("RGB")
        draw = ImageDraw.Draw(small)
        for lab in self._labels:
            draw.text((lab.x, lab.baseline), lab.text, font=font(lab.size, lab.bold),
                      fill=rgba(lab.colour)[: len(small.mode)], anchor="ls")
        return small


# -- composite building blocks --------------------------------------------------


@dataclass(frozen=True)
class FaceStyle:
    """Look of a rounded button face: gradient body, border, ink colours."""

    top: tuple
    bottom: tuple
    border: tuple
    ink: tuple  # text and glyph colour
    accent: tuple = (214, 56, 48)
    border_width: float = 1.0


def face(canvas, box, style, radius):
    """A rounded face with a border and a vertical gradient body."""
    canvas.paint(canvas.rounded(box, radius), style.border)
    body = inset(box, style.border_width)
    canvas.paint(canvas.rounded(body, radius - style.border_width),
                 Vertical(style.top, style.bottom, body[1], body[3]))


def panel(canvas, box, radius, band_height, band, body, title=None, title_size=14,
          border=None):
    """A rounded panel with a dark title band on top and a lighter body below.

    `band` and `body` are paints; `border` (colour, width) frames the whole panel.
    """
    shape = canvas.rounded(box, radius)
    inner_box = box
    if border:
        colour, width = border
        canvas.paint(shape, colour)
        inner_box = inset(box, width)
        shape = canvas.rounded(inner_box, radius - width)
    x0, y0, x1, y1 = inner_box
    canvas.paint(shape, body)
    canvas.paint(shape & canvas.rect((x0, y0, x1, box[1] + band_height)), band)
    if title:
        canvas.label(title, title_size, (255, 255, 255),
                     centre=(box[0] + box[2]) / 2, cy=box[1] + band_height / 2)


def arc_points(centre, radius, start_deg, end_deg, steps=48):
    """Points along a circle; angles in degrees, 0 = east, growing clockwise (y down)."""
    cx, cy = centre
    out = []
    for i in range(steps + 1):
        a = math.radians(start_deg + (end_deg - start_deg) * i / steps)
        out.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return out
