"""Glyphs and motifs drawn with the vocabulary in draw.py.

Most glyphs are designed on a 32 x 32 grid and placed into any square box
through Space, which also mirrors (redo is a mirrored undo).
"""

from dataclasses import dataclass
import math

from PIL import Image

from draw import Vertical, arc_points, inset, mix, rgba

NAVY = (28, 58, 102)
RED = (220, 52, 46)
AMBER = (255, 193, 64)
WHITE = (255, 255, 255)


class Space:
    """Maps a design grid of `design` units onto a square box of a canvas."""

    def __init__(self, box, design=32, mirror=False):
        self.x0, self.y0, x1, _ = box
        self.k = (x1 - self.x0) / design
        self.design = design
        self.mirror = mirror

    def p(self, x, y):
        if self.mirror:
            x = self.design - x
        return (self.x0 + x * self.k, self.y0 + y * self.k)

    def pts(self, points):
        return [self.p(x, y) for x, y in points]

    def box(self, x0, y0, x1, y1):
        (ax, ay), (bx, by) = self.p(x0, y0), self.p(x1, y1)
        return (min(ax, bx), ay, max(ax, bx), by)

    def n(self, v):
        return v * self.k


# -- the pen (tool glyph, program icon, mouse cursor) ---------------------------


@dataclass(frozen=True)
class PenLook:
    body: tuple
    nib: tuple
    tip: tuple
    band: tuple  # ferrule line and end cap


def _pen_frame(tip, tail, width):
    dx, dy = tail[0] - tip[0], tail[1] - tip[1]
    length = math.hypot(dx, dy)
    u = (dx / length, dy / length)
    n = (-u[1], u[0])
    half = width / 2

    def at(along, across):
        return (tip[0] + u[0] * along + n[0] * across, tip[1] + u[1] * along + n[1] * across)

    return at, length, half


def pen_silhouette(c, tip, tail, width, grow=0.0):
    """Outline shape of a pen, optionally grown (for cut-outs and outlines)."""
    at, length, half = _pen_frame(tip, tail, width)
    nib = width * 1.35
    outline = [at(0, 0), at(nib, half), at(length, half), at(length, -half), at(nib, -half)]
    shape = c.polygon(outline) | c.circle(at(length, 0), half)
    if grow:
        shape = shape | c.stroke(outline, 2 * grow, closed=True) | c.circle(at(length, 0),
                                                                             half + grow)
    return shape


def pen(c, tip, tail, width, look):
    """A pen lying from `tail` down to `tip`, nib and coloured tip at `tip`."""
    at, length, half = _pen_frame(tip, tail, width)
    nib = width * 1.35
    cap = width * 0.9
    c.paint(c.polygon([at(nib - 0.2, half), at(length, half), at(length, -half),
                       at(nib - 0.2, -half)]) | c.circle(at(length, 0), half), look.body)
    c.paint(c.polygon([at(length - cap, half), at(length, half), at(length, -half),
                       at(length - cap, -half)]) | c.circle(at(length, 0), half), look.band)
    c.paint(c.polygon([at(0, 0), at(nib, half), at(nib, -half)]), look.nib)
    k = 0.45
    c.paint(c.polygon([at(0, 0), at(nib * k, half * k), at(nib * k, -half * k)]) |
            c.circle(at(width * 0.12, 0), width * 0.12), look.tip)
    band_w = max(width * 0.14, 0.8)
    c.paint(c.polygon([at(nib - band_w, half), at(nib, half), at(nib, -half),
                       at(nib - band_w, -half)]), look.band)


# -- tool glyphs (design grid 32) -----------------------------------------------


def glyph_pointer(c, box, style):
    s = Space(box)
    arrow = s.pts([(9, 3.5), (9, 26.5), (14.2, 21.6), (18.2, 30), (22.4, 28.1),
                   (18.5, 19.8), (25.6, 19.8)])
    c.paint(c.polygon(arrow), style.ink)


def glyph_pen(c, box, style):
    s = Space(box)
    wave = [(x, 26.5 + 2.6 * math.sin((x - 3) / 4.2)) for x in [3 + i * 0.5 for i in range(43)]]
    c.paint(c.stroke(s.pts(wave), s.n(2.2)), style.accent)
    look = PenLook(body=style.ink, nib=mix(style.ink, WHITE, 0.72), tip=style.accent,
                   band=mix(style.ink, (0, 0, 0), 0.3) if style.ink != WHITE else NAVY)
    c.erase(pen_silhouette(c, s.p(7, 24.5), s.p(28.5, 3), s.n(7), grow=s.n(1.6)))
    pen(c, s.p(7, 24.5), s.p(28.5, 3), s.n(7), look)


def glyph_highlight(c, box, style):
    s = Space(box)
    frame = s.box(2, 6, 30, 26)
    ring = c.rounded(frame, s.n(2.5)) - c.rounded(s.box(5.6, 9.6, 26.4, 22.4), s.n(0.8))
    c.paint(ring, style.accent)
    lines = c.stroke(s.pts([(9.5, 13.5), (22.5, 13.5)]), s.n(2.2)) | c.stroke(
        s.pts([(9.5, 18.5), (18, 18.5)]), s.n(2.2))
    c.paint(lines, style.ink[:3] + (120,))


def glyph_text(c, box, style):
    s = Space(box)
    shape = (c.rect(s.box(6, 5, 26, 9.6)) | c.rect(s.box(13.6, 5, 18.4, 27)) |
             c.rect(s.box(10.5, 24.2, 21.5, 27)) | c.rect(s.box(6, 5, 9, 12)) |
             c.rect(s.box(23, 5, 26, 12)))
    c.paint(shape, style.ink)


def glyph_arrow(c, box, style):
    s = Space(box)
    c.paint(c.stroke(s.pts([(6, 26), (20, 12)]), s.n(3.6)), style.ink)
    c.paint(c.polygon(s.pts([(27, 5), (24.2, 18.6), (13.4, 7.8)])), style.ink)


def glyph_crop(c, box, style):
    s = Space(box)
    w = 3.6
    a = c.rect(s.box(8, 2.5, 8 + w, 24)) | c.rect(s.box(8, 24 - w, 29.5, 24))
    b = c.rect(s.box(2.5, 8, 24, 8 + w)) | c.rect(s.box(24 - w, 8, 24, 29.5))
    c.paint(a | b, style.ink)


def glyph_redact(c, box, style):
    # Three lines of text, the middle one under a solid bar.
    s = Space(box)
    lines = (c.stroke(s.pts([(5, 8), (27, 8)]), s.n(2.2)) |
             c.stroke(s.pts([(5, 24), (21, 24)]), s.n(2.2)))
    c.paint(lines, style.ink[:3] + (120,))
    c.paint(c.rounded(s.box(3, 12.2, 29, 19.8), s.n(1.2)), style.ink)


def glyph_step(c, box, style):
    # A round badge with the numeral 1 cut out of it.
    s = Space(box)
    one = (c.rect(s.box(15.2, 8.6, 18.6, 23.4)) |
           c.polygon(s.pts([(18.6, 8.6), (15.2, 8.6), (10.8, 12.4), (12.6, 14.8), (15.2, 12.6)])) |
           c.rect(s.box(11.6, 21, 22.2, 23.6)))
    c.paint(c.circle(s.p(16, 16), s.n(13.4)) - one, style.ink)


def glyph_undo(c, box, style, mirror=False):
    s = Space(box, mirror=mirror)
    path = [(12, 10)] + arc_points((19, 17.5), 7.5, -90, 90) + [(11, 25)]
    c.paint(c.stroke(s.pts(path), s.n(3.4)), style.ink)
    c.paint(c.polygon(s.pts([(3, 10), (12.5, 3.2), (12.5, 16.8)])), style.ink)


def glyph_redo(c, box, style):
    glyph_undo(c, box, style, mirror=True)


def glyph_magnifier(c, box, style):
    s = Space(box)
    lens = c.circle(s.p(13, 13), s.n(10.5)) - c.circle(s.p(13, 13), s.n(6.8))
    handle = c.stroke(s.pts([(21, 21), (28, 28)]), s.n(5))
    c.paint(lens | handle, style.ink)


def glyph_fit(c, box, style):
    s = Space(box)
    screen = c.rounded(s.box(1, 4, 31, 28), s.n(3)) - c.rect(s.box(4.6, 7.6, 27.4, 24.4))
    arrows = (c.stroke(s.pts([(10, 20.5), (22, 11.5)]), s.n(2.6)) |
              c.polygon(s.pts([(25, 9.2), (16.5, 9.4), (22.6, 17.6)])) |
              c.polygon(s.pts([(7, 22.8), (15.5, 22.6), (9.4, 14.4)])))
    c.paint(screen | arrows, style.ink)


def glyph_plus_badge(c, box, fill, ink):
    s = Space(box)
    c.paint(c.circle(s.p(16, 16), s.n(16)), fill)
    plus = c.rect(s.box(7, 13.6, 25, 18.4)) | c.rect(s.box(13.6, 7, 18.4, 25))
    c.paint(plus, ink)


def glyph_check_badge(c, box, fill, ink):
    s = Space(box)
    c.paint(c.circle(s.p(16, 16), s.n(16)), fill)
    c.paint(c.stroke(s.pts([(8.5, 16.5), (13.8, 21.8), (23.5, 11)]), s.n(4)), ink)


def glyph_disk(c, box, style):
    s = Space(box)
    body = c.polygon(s.pts([(3, 3), (24, 3), (29, 8), (29, 29), (3, 29)]))
    shutter = c.rect(s.box(8, 3, 22, 11.5))
    label = c.rounded(s.box(7.5, 17, 24.5, 29), s.n(1))
    c.paint(body - shutter - label, style.ink)
    c.paint(c.rect(s.box(17, 4.5, 20.5, 10)), style.ink)


def glyph_envelope(c, box, style):
    s = Space(box)
    body = c.rounded(s.box(2, 6, 30, 26), s.n(2.5))
    flap = c.stroke(s.pts([(5.2, 9.5), (16, 18), (26.8, 9.5)]), s.n(2.6))
    c.paint(body - flap, style.ink)


GLYPHS = {
    "pointer": glyph_pointer,
    "pen": glyph_pen,
    "highlight": glyph_highlight,
    "text": glyph_text,
    "arrow": glyph_arrow,
    "crop": glyph_crop,
    "redact": glyph_redact,
    "step": glyph_step,
    "undo": glyph_undo,
    "redo": glyph_redo,
    "actual": glyph_magnifier,
    "fit": glyph_fit,
    "save": glyph_disk,
    "email": glyph_envelope,
}


# -- brand motifs (design grid 48) ----------------------------------------------

CAMERA_TOP = (104, 166, 234)
CAMERA_BOTTOM = (40, 88, 154)
LENS_RING = (246, 250, 255)
LENS_GLASS = (64, 124, 196)
PEN_LOOK = PenLook(body=AMBER, nib=(252, 228, 190), tip=RED, band=NAVY)


@dataclass(frozen=True)
class MarkShape:
    """Geometry of the camera motif on a 48 grid, tuned per icon size."""

    body: tuple
    hump: tuple
    radius: float
    rim: float
    lens: tuple  # centre
    ring_r: float  # white lens ring
    iris_r: float  # dark ring inside it
    glass_r: float
    glint: bool
    pen: tuple  # tip, tail, width, gap
    badge: tuple  # centre, radius, gap, stroke


# Detail 1 sits on whole 32 px pixels (1.5 units); 16 px icons are pixel art (below).
MARK_SHAPES = {
    1: MarkShape(body=(0, 12, 48, 43.5), hump=(12, 4.5, 30, 15), radius=7.5, rim=1.5,
                 lens=(21, 28.5), ring_r=12, iris_r=9, glass_r=7.5, glint=True,
                 pen=((28.5, 46.5), (46.5, 22.5), 8.5, 2.5), badge=((36, 36), 12, 3, 3)),
    2: MarkShape(body=(1, 12, 47, 43), hump=(13, 5, 29, 15), radius=7, rim=2, lens=(22, 28),
                 ring_r=11.5, iris_r=8.5, glass_r=7, glint=True,
                 pen=((28.5, 46.5), (46.5, 22), 8.5, 2.5), badge=((36.5, 35.5), 11.5, 2.5, 2.6)),
}


def camera(c, box, *, detail=2):
    """Camera body with lens; the shared motif of Snapwick's and Haltrix's icons.

    `detail` 1 is fitted to 32 px, 2 suits 48 px and larger.
    """
    m = MARK_SHAPES[detail]
    s = Space(box, design=48)
    body = c.rounded(s.box(*m.body), s.n(m.radius)) | c.rounded(s.box(*m.hump), s.n(3))
    c.paint(body, NAVY)
    inner = (c.rounded(s.box(*inset(m.body, m.rim)), s.n(m.radius - m.rim)) |
             c.rounded(s.box(*inset(m.hump, m.rim)), s.n(max(3 - m.rim, 0.5))))
    c.paint(inner, Vertical(CAMERA_TOP, CAMERA_BOTTOM, s.p(0, m.body[1])[1], s.p(0, m.body[3])[1]))
    lx, ly = m.lens
    c.paint(c.circle(s.p(lx, ly), s.n(m.ring_r)), LENS_RING)
    c.paint(c.circle(s.p(lx, ly), s.n(m.iris_r)), NAVY)
    c.paint(c.circle(s.p(lx, ly), s.n(m.glass_r)),
            Vertical((118, 178, 240), LENS_GLASS, s.p(0, ly - m.glass_r)[1],
                     s.p(0, ly + m.glass_r)[1]))
    if m.glint:
        c.paint(c.circle(s.p(lx - m.glass_r * 0.4, ly - m.glass_r * 0.4), s.n(m.glass_r * 0.3)),
                WHITE)
        c.paint(c.rounded(s.box(36, 18, 42, 22), s.n(1.2)), (232, 242, 255))


def snapwick_mark(c, box, *, detail=2):
    """The Snapwick motif: the camera with a pen crossing its lower right."""
    s = Space(box, design=48)
    camera(c, box, detail=detail)
    tip, tail, width, gap = MARK_SHAPES[detail].pen
    c.erase(pen_silhouette(c, s.p(*tip), s.p(*tail), s.n(width), grow=s.n(gap)))
    pen(c, s.p(*tip), s.p(*tail), s.n(width), PEN_LOOK)


def haltrix_mark(c, box, *, detail=2):
    """Haltrix: the same camera with a red power badge."""
    s = Space(box, design=48)
    camera(c, box, detail=detail)
    centre, radius, gap, stroke = MARK_SHAPES[detail].badge
    c.erase(c.circle(s.p(*centre), s.n(radius + gap)))
    c.paint(c.circle(s.p(*centre), s.n(radius)),
            Vertical((238, 84, 72), (190, 36, 36), s.p(0, centre[1] - radius)[1],
                     s.p(0, centre[1] + radius)[1]))
    cx, cy = centre
    r = radius * 0.56
    c.paint(c.stroke(s.pts(arc_points(centre, r, -55, 235)), s.n(stroke)) |
            c.stroke(s.pts([(cx, cy - r - 1.6), (cx, cy - 0.5)]), s.n(stroke)), WHITE)


def korvelnet_mark(c, box):
    """Korvelnet (change-request service) motif: a request card with a check badge."""
    s = Space(box, design=48)
    c.paint(c.rounded(s.box(0, 0, 48, 48), s.n(11)),
            Vertical((255, 255, 255), (214, 230, 250), box[1], box[3]))
    card = c.polygon(s.pts([(11, 8), (29, 8), (37, 16), (37, 40), (11, 40)]))
    c.paint(card, NAVY)
    c.paint(c.polygon(s.pts([(14, 11), (27.5, 11), (34, 17.5), (34, 37), (14, 37)])),
            (255, 255, 255))
    c.paint(c.polygon(s.pts([(27, 8), (37, 18), (27, 18)])), NAVY)
    for y, x1 in ((21, 30), (26.5, 27), (32, 23)):
        c.paint(c.stroke(s.pts([(18, y), (x1, y)]), s.n(2.6)), (63, 112, 170))
    c.paint(c.circle(s.p(35, 35), s.n(10.5)), (255, 255, 255))
    glyph_check_badge(c, s.box(27, 27, 43, 43), (46, 160, 82), WHITE)


# -- 16 px icons, drawn pixel by pixel --------------------------------------------
# Letters name colours; 'b' and 'g' are shaded by row.  In overlays '_' keeps
# the pixel underneath and '.' clears it.

CAMERA_16 = (
    "................",
    "...NNNNNN.......",
    "...NbbbbN.......",
    ".NNNbbbbNNNNNNN.",
    "NbbbbbbbbbbbbbbN",
    "NbbbWWWWbbbbffbN",
    "NbbWNNNNWbbbbbbN",
    "NbWNGgggNWbbbbbN",
    "NbWNggggNWbbbbbN",
    "NbWNggggNWbbbbbN",
    "NbWNggggNWbbbbbN",
    "NbbWNNNNWbbbbbbN",
    "NbbbWWWWbbbbbbbN",
    "NbbbbbbbbbbbbbbN",
    ".NNNNNNNNNNNNNN.",
    "................",
)
PEN_16 = (
    "________________",
    "________________",
    "________________",
    "________________",
    "________________",
    "________________",
    "________________",
    "______________.N",
    "_____________.NN",
    "____________.YYN",
    "___________.YYy.",
    "__________.YYy._",
    "_________.YYy.__",
    "________.YYy.___",
    "_______.ccy.____",
    "_______.Rc._____",
)
POWER_16 = (
    "________________",
    "________________",
    "________________",
    "________________",
    "________________",
    "________________",
    "________......._",
    "_______..RRRRR..",
    "______..RRRWRRR.",
    "______.RRWRWRWRR",
    "______.RWRRWRRWR",
    "______.RWRRWRRWR",
    "______.RWRRRRRWR",
    "______.RRWRRRWRR",
    "______..RRWWWRR.",
    "_______..RRRRR..",
)
PIXEL_COLOURS = {
    "N": NAVY,
    "W": LENS_RING,
    "G": (200, 226, 252),
    "f": (232, 242, 255),
    "Y": AMBER,
    "y": (222, 152, 36),
    "c": (252, 228, 190),
    "R": RED,
}


def pixel_art(*layers):
    """RGBA image from stacked character grids (first is the base)."""
    body = Vertical(CAMERA_TOP, CAMERA_BOTTOM, 4, 14)
    glass = Vertical((118, 178, 240), LENS_GLASS, 7, 11)
    size = len(layers[0])
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    for layer in layers:
        for y, row in enumerate(layer):
            for x, ch in enumerate(row):
                if ch == "_":
                    continue
                if ch == ".":
                    colour = (0, 0, 0, 0)
                elif ch == "b":
                    colour = body.at(y)
                elif ch == "g":
                    colour = glass.at(y)
                else:
                    colour = PIXEL_COLOURS[ch]
                image.putpixel((x, y), rgba(colour))
    return image


def snapwick_16():
    return pixel_art(CAMERA_16, PEN_16)


def haltrix_16():
    return pixel_art(CAMERA_16, POWER_16)
