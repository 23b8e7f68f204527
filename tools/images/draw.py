"""Small drawing vocabulary shared by every Snapwick image.

Shapes are rasterised SUPERSAMPLE times larger than the final image and
box-filtered down, which gives anti-aliased edges while every coordinate
stays expressed in final pixels.  Text labels are rendered afterwards at the
final size so FreeType hinting keeps small lettering crisp.
"""

from dataclasses import dataclass
from functools import lru_cache
import math

from PIL import Image, ImageChops, ImageDraw, ImageFont

SUPERSAMPLE = 4
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


@lru_cache(maxsize=None)
def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(FONT_DIR + name, size)


def text_width(text, size, bold=True):
    return font(size, bold).getlength(text)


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

    def render(self, size):
        width, height = size
        column = Image.new("RGBA", (1, height))
        span = max(self.y1 - self.y0, 1e-6)
        rows = []
        for y in range(height):
            t = ((y + 0.5) / SUPERSAMPLE - self.y0) / span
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
    """An RGBA picture of `width` x `height` final pixels."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self._big = Image.new("RGBA", (width * SUPERSAMPLE, height * SUPERSAMPLE), rgba(background))
        self._labels = []

    # -- shapes ---------------------------------------------------------------

    def _new_mask(self, draw_fn):
        image = Image.new("L", self._big.size, 0)
        draw_fn(ImageDraw.Draw(image))
        return Mask(image)

    @staticmethod
    def _box(box):
        """Final-pixel box [x0, x1) x [y0, y1) to inclusive supersampled bounds."""
        x0, y0, x1, y1 = (round(v * SUPERSAMPLE) for v in box)
        return (x0, y0, x1 - 1, y1 - 1)

    @staticmethod
    def _pt(point):
        # A supersampled pixel i is centred on final coordinate (i + 0.5) / SUPERSAMPLE.
        return (point[0] * SUPERSAMPLE - 0.5, point[1] * SUPERSAMPLE - 0.5)

    def rect(self, box):
        return self._new_mask(lambda d: d.rectangle(self._box(box), fill=255))

    def rounded(self, box, radius):
        if radius <= 0:
            return self.rect(box)
        return self._new_mask(
            lambda d: d.rounded_rectangle(self._box(box), radius * SUPERSAMPLE, fill=255)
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
        r = width * SUPERSAMPLE / 2

        def draw(d):
            d.line(pts, fill=255, width=max(1, round(width * SUPERSAMPLE)), joint="curve")
            for x, y in pts:
                d.ellipse((x - r, y - r, x + r, y + r), fill=255)

        return self._new_mask(draw)

    # -- painting -------------------------------------------------------------

    def layer(self):
        """A transparent canvas of the same size, to be merged back with merge()."""
        return Canvas(self.width, self.height)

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
            layer = paint.render(self._big.size)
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
        f = font(size, bold)
        ink_w = f.getlength(text)
        cap = -f.getbbox("H", anchor="ls")[1]
        if centre is not None:
            x = centre - ink_w / 2
        elif left is not None:
            x = left
        else:
            x = right - ink_w
        baseline = cy + cap / 2
        self._labels.append(Label(text, round(x), round(baseline), size, colour, bold))

    def finish(self, mode="RGB", background=None):
        """Downsample, draw the labels and return a Pillow image in `mode`."""
        small = self._big.resize((self.width, self.height), Image.BOX)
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
