"""Every picture of the game.  Pieces are drawn for 84-point cells, screens for 720 x 1280.

Palette: a warm dusk garden (peach to violet sky), a deep plum board so the six bright pieces
stand out, cream and gold for panels and buttons."""
import math
import os
import random
import shutil

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import draw as D
import tables
from util import path

CELL = 84
CREAM = (255, 244, 222)
GOLD = (255, 196, 60)
PLUM = (70, 36, 92)
BROWN = (110, 58, 30)

IMAGES = {}  # asset path -> size, for the layouts and the manifest


def save(rel, im):
    full = path(rel)
    if rel.endswith(".jpg"):
        im.convert("RGB").save(full, quality=88, optimize=True)
    else:
        im.save(full, optimize=True)
    IMAGES[rel] = im.size
    return im


# --- pieces -----------------------------------------------------------------

def colour_shape_mask(shape):
    w = h = CELL
    if shape == "heart":
        return D.poly_mask(w, h, D.heart_points(42, 46, 2.15), radius=1)
    if shape == "square":
        return D.rrect_mask(w, h, (9, 9, 75, 75), 15)
    if shape == "star":
        return D.poly_mask(w, h, D.star_points(42, 46, 39, 19), radius=2.5)
    if shape == "triangle":
        return D.poly_mask(w, h, [(42, 5), (80, 74), (4, 74)], radius=7)
    if shape == "diamond":
        return D.poly_mask(w, h, [(42, 3), (79, 42), (42, 81), (5, 42)], radius=5)
    if shape == "circle":
        return D.ellipse_mask(w, h, (7, 7, 77, 77))
    raise ValueError(shape)


def colour_piece(shape, rgb):
    c = D.Canvas(CELL, CELL)
    m = colour_shape_mask(shape)
    inner = c.body(m, rgb, outline=3.2, light=0.5, dark=-0.3)
    # a small inner emblem of the same silhouette adds depth and helps at small sizes
    small = m.resize((m.width // 2, m.height // 2), Image.LANCZOS)
    em = Image.new("L", m.size, 0)
    em.paste(small, (m.width // 4, m.height // 4 + D.SS * 2))
    em = ImageChops.multiply(em, D.erode(inner, 3))
    c.fill(em.filter(ImageFilter.GaussianBlur(1.2 * D.SS)), D.shade(rgb, 0.35), 110)
    return c.done()


def caiqiu():
    c = D.Canvas(CELL, CELL)
    m = D.ellipse_mask(CELL, CELL, (6, 6, 78, 78))
    c.shadow(m)
    c.fill(m, (60, 30, 80))
    inner = D.erode(m, 3)
    # rainbow wedges around the centre
    W = CELL * D.SS
    wedges = Image.new("RGBA", (W, W))
    d = ImageDraw.Draw(wedges)
    cols = [(255, 70, 80), (255, 160, 40), (255, 230, 60), (80, 210, 90), (60, 150, 255),
            (170, 90, 240)]
    for i in range(12):
        d.pieslice((0, 0, W, W), i * 30 - 90, (i + 1) * 30 - 90, fill=cols[i % 6] + (255,))
    wedges = wedges.filter(ImageFilter.GaussianBlur(3 * D.SS))
    c.fill(inner, wedges)
    core = D.ellipse_mask(CELL, CELL, (26, 26, 58, 58)).filter(ImageFilter.GaussianBlur(5 * D.SS))
    c.fill(core, (255, 255, 255), 230)
    gm = D.ellipse_mask(CELL, CELL, (16, 12, 50, 36)).filter(ImageFilter.GaussianBlur(2 * D.SS))
    c.fill(gm, (255, 255, 255), 170)
    return c.done()


def pudding():
    c = D.Canvas(CELL, CELL)
    body = D.poly_mask(CELL, CELL, [(20, 22), (64, 22), (74, 72), (10, 72)], radius=6)
    c.body(body, (250, 214, 110), outline=3, light=0.45, dark=-0.15, gloss=False)
    top = D.poly_mask(CELL, CELL, [(20, 22), (64, 22), (67, 38), (58, 34), (50, 42), (42, 34),
                                   (32, 44), (24, 34), (17, 38)], radius=3)
    c.fill(D.erode(top, 1), D.gradient(CELL, CELL, (170, 90, 40), (110, 50, 20)))
    plate = D.ellipse_mask(CELL, CELL, (4, 66, 80, 80))
    c.fill(plate, (255, 255, 255), 220)
    c.fill(D.ellipse_mask(CELL, CELL, (26, 24, 40, 30)), (255, 230, 200), 160)
    cherry = D.ellipse_mask(CELL, CELL, (34, 6, 50, 22))
    c.body(cherry, (230, 40, 60), outline=1.5, shadow=False)
    return c.done()


def cake():
    c = D.Canvas(CELL, CELL)
    base = D.rrect_mask(CELL, CELL, (6, 30, 78, 78), 12)
    c.body(base, (255, 200, 150), outline=3, light=0.35, dark=-0.2, gloss=False)
    icing = D.poly_mask(CELL, CELL, [(6, 30), (78, 30), (78, 46), (70, 52), (62, 44), (52, 54),
                                     (42, 44), (32, 54), (22, 44), (14, 52), (6, 46)], radius=3)
    c.body(icing, (255, 120, 170), outline=2, light=0.4, dark=-0.1, shadow=False)
    top = D.ellipse_mask(CELL, CELL, (6, 18, 78, 42))
    c.body(top, (255, 150, 190), outline=2, light=0.5, dark=0.0, shadow=False)
    cherry = D.ellipse_mask(CELL, CELL, (33, 4, 51, 22))
    c.body(cherry, (220, 30, 50), outline=1.5, shadow=False)
    rnd = random.Random(5)
    for _ in range(9):
        x, y = rnd.uniform(14, 66), rnd.uniform(24, 36)
        c.fill(D.ellipse_mask(CELL, CELL, (x, y, x + 3, y + 3)),
               rnd.choice([(255, 255, 255), (120, 220, 255), (255, 240, 90)]))
    return c.done()


def crate(strong):
    c = D.Canvas(CELL, CELL)
    m = D.rrect_mask(CELL, CELL, (5, 5, 79, 79), 6)
    wood = (196, 130, 70) if not strong else (150, 96, 56)
    inner = c.body(m, wood, outline=3, light=0.25, dark=-0.25, gloss=False)
    d = D.mask(CELL, CELL)
    dd = ImageDraw.Draw(d)
    S = D.SS
    for y in (29, 55):
        dd.line([(8 * S, y * S), (76 * S, y * S)], fill=255, width=2 * S)
    dd.line([(10 * S, 12 * S), (74 * S, 72 * S)], fill=255, width=7 * S)
    c.fill(ImageChops.multiply(d, inner), D.shade(wood, -0.45), 200)
    frame = ImageChops.subtract(inner, D.erode(inner, 6))
    c.fill(frame, D.shade(wood, 0.2), 160)
    if strong:
        bands = D.mask(CELL, CELL)
        bd = ImageDraw.Draw(bands)
        for x in (20, 64):
            bd.rectangle([(x - 4) * S, 5 * S, (x + 4) * S, 79 * S], fill=255)
        bands = ImageChops.multiply(bands, m)
        c.body(bands, (150, 160, 175), outline=1.5, light=0.5, dark=-0.3, shadow=False,
               gloss=False)
    for x, y in ((12, 12), (72, 12), (12, 72), (72, 72)):
        c.fill(D.ellipse_mask(CELL, CELL, (x - 3, y - 3, x + 3, y + 3)), (90, 90, 100))
    return c.done()


def stone():
    c = D.Canvas(CELL, CELL)
    m = D.poly_mask(CELL, CELL, [(14, 20), (36, 6), (64, 10), (80, 34), (74, 70), (46, 80),
                                 (14, 72), (4, 44)], radius=6)
    inner = c.body(m, (140, 140, 155), outline=3, light=0.35, dark=-0.35)
    rnd = random.Random(11)
    sp = D.mask(CELL, CELL)
    d = ImageDraw.Draw(sp)
    for _ in range(14):
        x, y, r = rnd.uniform(14, 70), rnd.uniform(20, 72), rnd.uniform(1.5, 4)
        d.ellipse([(x - r) * D.SS, (y - r) * D.SS, (x + r) * D.SS, (y + r) * D.SS], fill=255)
    c.fill(ImageChops.multiply(sp, inner), (95, 95, 110), 150)
    cr = D.mask(CELL, CELL)
    d = ImageDraw.Draw(cr)
    d.line([(p[0] * D.SS, p[1] * D.SS) for p in ((30, 40), (40, 50), (38, 62), (48, 70))],
           fill=255, width=2 * D.SS)
    c.fill(ImageChops.multiply(cr, inner), (70, 70, 85), 200)
    return c.done()


# --- special marks, charges -------------------------------------------------

def stripes(direction):
    c = D.Canvas(CELL, CELL)
    S = D.SS
    m = D.mask(CELL, CELL)
    d = ImageDraw.Draw(m)
    if direction in ("H", "HV"):
        for y in (33, 51):
            d.rounded_rectangle([6 * S, (y - 4) * S, 78 * S, (y + 4) * S], radius=4 * S, fill=255)
    if direction in ("V", "HV"):
        for x in (33, 51):
            d.rounded_rectangle([(x - 4) * S, 6 * S, (x + 4) * S, 78 * S], radius=4 * S, fill=255)
    if direction == "X":
        for a in (45, -45):
            band = Image.new("L", m.size, 0)
            ImageDraw.Draw(band).rounded_rectangle([4 * S, 38 * S, 80 * S, 46 * S], radius=4 * S,
                                                   fill=255)
            m = ImageChops.lighter(m, band.rotate(a, resample=Image.BICUBIC))
    c.glow(m, (255, 255, 200), blur=4, opacity=220)
    c.fill(m, (255, 255, 255), 235)
    # arrow heads show which way the special clears
    heads = D.mask(CELL, CELL)
    hd = ImageDraw.Draw(heads)
    if direction in ("H", "HV"):
        hd.polygon([(2 * S, 42 * S), (12 * S, 32 * S), (12 * S, 52 * S)], fill=255)
        hd.polygon([(82 * S, 42 * S), (72 * S, 32 * S), (72 * S, 52 * S)], fill=255)
    if direction in ("V", "HV"):
        hd.polygon([(42 * S, 2 * S), (32 * S, 12 * S), (52 * S, 12 * S)], fill=255)
        hd.polygon([(42 * S, 82 * S), (32 * S, 72 * S), (52 * S, 72 * S)], fill=255)
    c.fill(heads, (255, 250, 180))
    return c.done()


def bomb_mark():
    c = D.Canvas(CELL, CELL)
    ring = ImageChops.subtract(D.ellipse_mask(CELL, CELL, (4, 4, 80, 80)),
                               D.ellipse_mask(CELL, CELL, (12, 12, 72, 72)))
    c.glow(ring, (255, 140, 40), blur=5, opacity=230)
    c.fill(ring, (255, 230, 150), 230)
    for i in range(8):
        a = math.radians(i * 45)
        x, y = 42 + 36 * math.cos(a), 42 + 36 * math.sin(a)
        c.fill(D.poly_mask(CELL, CELL, D.star_points(x, y, 7, 3, 4, 0)), (255, 255, 255))
    return c.done()


def bomb_charge():
    w = h = 44
    c = D.Canvas(w, h)
    m = D.ellipse_mask(w, h, (4, 10, 38, 44))
    c.body(m, (60, 60, 80), outline=2, light=0.4, dark=-0.5)
    fuse = D.rrect_mask(w, h, (22, 4, 30, 14), 2)
    c.fill(fuse, (200, 170, 120))
    c.glow(D.ellipse_mask(w, h, (27, 0, 41, 12)), (255, 160, 40), blur=3, opacity=255)
    c.fill(D.poly_mask(w, h, D.star_points(34, 6, 6, 2.5, 4, 0)), (255, 250, 200))
    return c.done()


def clock_charge():
    w = h = 72
    c = D.Canvas(w, h)
    for x in (10, 50):
        bell = D.ellipse_mask(w, h, (x, 2, x + 14, 16))
        c.body(bell, (230, 60, 60), outline=2, shadow=False, gloss=False)
    m = D.ellipse_mask(w, h, (6, 8, 66, 68))
    c.body(m, (230, 60, 60), outline=3)
    c.fill(D.ellipse_mask(w, h, (14, 16, 58, 60)), (255, 252, 240))
    hands = D.mask(w, h)
    d = ImageDraw.Draw(hands)
    S = D.SS
    d.line([(36 * S, 38 * S), (36 * S, 22 * S)], fill=255, width=4 * S)
    d.line([(36 * S, 38 * S), (48 * S, 44 * S)], fill=255, width=4 * S)
    c.fill(hands, (60, 40, 40))
    c.fill(D.ellipse_mask(w, h, (32, 34, 40, 42)), (230, 60, 60))
    return c.done()


# --- cells and overlays -----------------------------------------------------

def board_square(dark):
    c = D.Canvas(CELL, CELL)
    m = D.rrect_mask(CELL, CELL, (0, 0, 84, 84), 0)
    col = (58, 30, 84) if dark else (78, 44, 106)
    c.fill(m, col, 215)
    inner = D.rrect_mask(CELL, CELL, (3, 3, 81, 81), 8)
    c.fill(inner, D.shade(col, 0.08), 110)
    return c.done()


def ground(kind):
    c = D.Canvas(CELL, CELL)
    m = D.rrect_mask(CELL, CELL, (3, 3, 81, 81), 12)
    base = {"G": (232, 196, 128), "W": (196, 146, 82), "R": (236, 96, 110)}[kind]
    c.fill(m, D.shade(base, -0.4), 240)
    inner = D.erode(m, 2.5)
    c.fill(inner, D.gradient(CELL, CELL, D.shade(base, 0.25), D.shade(base, -0.1)), 240)
    rnd = random.Random(ord(kind))
    dots = D.mask(CELL, CELL)
    d = ImageDraw.Draw(dots)
    for _ in range(26):
        x, y, r = rnd.uniform(10, 74), rnd.uniform(10, 74), rnd.uniform(1, 2.6)
        d.ellipse([(x - r) * D.SS, (y - r) * D.SS, (x + r) * D.SS, (y + r) * D.SS], fill=255)
    c.fill(ImageChops.multiply(dots, inner), D.shade(base, -0.3), 150)
    if kind == "W":
        ring = ImageChops.subtract(D.erode(m, 7), D.erode(m, 10))
        c.fill(ring, D.shade(base, -0.45), 200)
    if kind == "R":
        c.fill(D.poly_mask(CELL, CELL, D.heart_points(42, 44, 0.9)), (255, 220, 225), 170)
    return c.done()


def ice():
    c = D.Canvas(CELL, CELL)
    m = D.rrect_mask(CELL, CELL, (2, 2, 82, 82), 12)
    c.fill(m, (210, 245, 255), 120)
    ring = ImageChops.subtract(m, D.erode(m, 3))
    c.fill(ring, (255, 255, 255), 230)
    gl = D.poly_mask(CELL, CELL, [(8, 8), (40, 8), (8, 40)], radius=3)
    c.fill(gl.filter(ImageFilter.GaussianBlur(2 * D.SS)), (255, 255, 255), 170)
    cr = D.mask(CELL, CELL)
    d = ImageDraw.Draw(cr)
    S = D.SS
    for line in (((50, 14), (58, 30), (70, 34)), ((58, 30), (54, 46)), ((20, 60), (32, 66), (36, 76))):
        d.line([(x * S, y * S) for x, y in line], fill=255, width=2 * S)
    c.fill(cr, (255, 255, 255), 220)
    return c.done()


def cage(strong):
    c = D.Canvas(CELL, CELL)
    S = D.SS
    bars = D.mask(CELL, CELL)
    d = ImageDraw.Draw(bars)
    metal = (200, 160, 60) if strong else (150, 160, 180)
    d.rounded_rectangle([3 * S, 3 * S, 81 * S, 81 * S], radius=10 * S, outline=255, width=6 * S)
    if strong:
        # a second, inner frame says "strong"; two slim bars leave the piece inside in sight
        d.rounded_rectangle([11 * S, 11 * S, 73 * S, 73 * S], radius=7 * S, outline=255, width=3 * S)
        for x in (31, 53):
            d.rounded_rectangle([(x - 2) * S, 4 * S, (x + 2) * S, 80 * S], radius=2 * S, fill=255)
    else:
        for x in (24, 42, 60):
            d.rounded_rectangle([(x - 3) * S, 4 * S, (x + 3) * S, 80 * S], radius=3 * S, fill=255)
    c.shadow(bars, dy=2, blur=2, opacity=120)
    c.fill(bars, D.shade(metal, -0.5))
    c.fill(D.erode(bars, 1.2), D.gradient(CELL, CELL, D.shade(metal, 0.5), D.shade(metal, -0.2),
                                          horizontal=True))
    lock = D.rrect_mask(CELL, CELL, (32, 56, 52, 74), 4)
    c.body(lock, (240, 190, 60), outline=2, shadow=False)
    c.fill(D.ellipse_mask(CELL, CELL, (39, 61, 45, 67)), (90, 50, 20))
    return c.done()


def net():
    c = D.Canvas(CELL, CELL)
    S = D.SS
    m = D.mask(CELL, CELL)
    d = ImageDraw.Draw(m)
    for k in range(-84, 168, 16):
        d.line([(k * S, 0), ((k + 84) * S, 84 * S)], fill=255, width=int(2.5 * S))
        d.line([((k + 84) * S, 0), (k * S, 84 * S)], fill=255, width=int(2.5 * S))
    clip = D.rrect_mask(CELL, CELL, (4, 4, 80, 80), 14)
    m = ImageChops.multiply(m, clip)
    c.shadow(m, dy=2, blur=1.5, opacity=100)
    c.fill(m, (230, 200, 150), 235)
    rim = ImageChops.subtract(clip, D.erode(clip, 3))
    c.fill(rim, (160, 110, 60))
    for x, y in ((6, 6), (78, 6), (6, 78), (78, 78)):
        c.fill(D.ellipse_mask(CELL, CELL, (x - 4, y - 4, x + 4, y + 4)), (120, 80, 40))
    return c.done()


def border_pieces():
    """Quarter-cell frame parts that outline the playable area (42 x 42 each).  At rotation 0 the
    playable side is at the top of the picture: a straight edge runs along the top, an edge end
    turns along the top and the right side, a corner caps the top-right point.

    A turning part is cut from a picture of itself with the straight edges that always stand beside
    it, each edge casting its shadow away from the playable side (a band along the top down, one
    along the right side to the left): its shadow and light then run on into its neighbours' without
    a step where the parts meet."""
    Q = 42
    col = (255, 226, 170)
    hi = (255, 250, 235)
    band = 8
    out = {}
    out["Piece_C"] = D.Canvas(Q, Q).done()  # an empty hole quarter

    def finish(m, light):
        c = D.Canvas(Q, Q)
        c.shadow(m, dy=2, blur=2, opacity=150)
        c.fill(m, col)
        c.fill(light, hi, 200)
        return c.done()

    m = D.rrect_mask(Q, Q, (-6, 0, Q + 6, band), 3)
    out["Piece_1"] = finish(m, D.rrect_mask(Q, Q, (-6, 1.5, Q + 6, 3.5), 1))

    # Turning parts: drawn on a 3 x 3 block of quarters, the part in the middle one (at Q, Q).
    W = 3 * Q

    def box(x0, y0, x1, y1):
        """A mask of the block, set inside the rectangle (block coordinates)."""
        return D.rrect_mask(W, W, (x0, y0, x1, y1), 0)

    def vbox(x0, y0, x1, y1):
        """The same for a band along a right side: the straight edge turned a quarter clockwise
        covers its last drawn column where the upright one covers its first row."""
        return box(x0 - 1 / D.SS, y0, x1 - 1 / D.SS, y1)

    def turning(across, down, light):
        """`across`: bands facing up (shadow down); `down`: bands facing right (shadow left); both
        already cut to the quarters they are drawn in."""
        c = D.Canvas(W, W)
        body = ImageChops.lighter(across, down)
        s_across = across.filter(ImageFilter.GaussianBlur(2 * D.SS))
        s_across = ImageChops.offset(s_across, 0, 2 * D.SS)
        s_down = down.filter(ImageFilter.GaussianBlur(2 * D.SS))
        s_down = ImageChops.offset(s_down, -2 * D.SS, 0)
        c.fill(ImageChops.lighter(s_across, s_down), (40, 20, 40), 150)
        c.fill(body, col)
        c.fill(ImageChops.multiply(light, body), hi, 200)
        # cut before scaling down, as the straight edge's own picture is scaled on its own
        return c.im.crop((Q * D.SS, Q * D.SS, 2 * Q * D.SS, 2 * Q * D.SS)).resize((Q, Q), Image.LANCZOS)

    mid = box(Q, Q, 2 * Q, 2 * Q)
    # Edge end: the top band comes in from the straight edge on the left, the side band goes on into
    # the straight edge below; their corner fills the point where the two playable sides meet (a
    # rounded one would show the background through its nick).
    across = box(0, Q, 2 * Q, Q + band)
    down = vbox(2 * Q - band, Q, 2 * Q, W)
    light = ImageChops.lighter(box(0, Q + 1.5, 2 * Q - 1.5, Q + 3.5), vbox(2 * Q - 3.5, Q + 1.5, 2 * Q - 1.5, W))
    out["Piece_C_1"] = turning(across, down, light)
    # Corner: a quarter disc around the top-right point joins the straight edge on the right (its band
    # along the top) and the one above (its band along the right side).
    cx, cy = 2 * Q, Q
    def disc(r):
        return D.ellipse_mask(W, W, (cx - r - 0.25, cy - r, cx + r, cy + r + 0.25))

    cap = ImageChops.multiply(disc(band), mid)
    across = ImageChops.lighter(cap, box(2 * Q, Q, W, Q + band))
    down = ImageChops.lighter(cap, vbox(2 * Q - band, 0, 2 * Q, Q))
    # the light keeps its distance to the playable side: an arc around the point, lines beside it
    arc = ImageChops.subtract(disc(3.5), disc(1.5))
    light = ImageChops.lighter(ImageChops.multiply(arc, mid),
                               ImageChops.lighter(box(2 * Q, Q + 1.5, W, Q + 3.5),
                                                  vbox(2 * Q - 3.5, 0, 2 * Q - 1.5, Q)))
    out["Piece_2"] = turning(across, down, light)
    return out


# --- fonts ------------------------------------------------------------------

def atlas_font(gw, gh, top, bottom, outline, specials=("×", "/")):
    chars = list("0123456789") + list(specials)
    sheet = Image.new("RGBA", (gw * len(chars), gh), (0, 0, 0, 0))
    for i, ch in enumerate(chars):
        c = D.Canvas(gw, gh)
        S = D.SS
        f = D.font(int(gh * 0.86) * S)
        m = D.mask(gw, gh)
        dd = ImageDraw.Draw(m)
        bb = dd.textbbox((0, 0), ch, font=f)
        tw, th = bb[2] - bb[0], bb[3] - bb[1]
        x = (gw * S - tw) / 2 - bb[0]
        y = (gh * S - th) / 2 - bb[1]
        dd.text((x, y), ch, font=f, fill=255)
        # keep glyphs inside their cell even for wide characters
        if tw > (gw - 6) * S:
            m = m.resize((int(m.width * (gw - 6) * S / tw), m.height), Image.LANCZOS)
            mm = D.mask(gw, gh)
            mm.paste(m, ((gw * S - m.width) // 2, 0))
            m = mm
        stroke = D.dilate(m, max(2, gh // 16))
        c.shadow(stroke, dy=max(1, gh // 25), blur=1.5, opacity=130)
        c.fill(stroke, outline)
        c.fill(m, D.gradient(gw, gh, top, bottom))
        hi = ImageChops.multiply(m, D.rrect_mask(gw, gh, (0, 0, gw, gh * 0.42), 0))
        c.fill(hi, (255, 255, 255), 70)
        sheet.paste(c.done(), (i * gw, 0))
    return sheet


# --- ui helpers ---------------------------------------------------------------

def panel(w, h, base=CREAM, border=(236, 160, 70), radius=36):
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (6, 6, w - 6, h - 6), radius)
    c.shadow(m, dy=6, blur=6, opacity=130)
    c.fill(m, D.shade(border, -0.35))
    c.fill(D.erode(m, 3), D.gradient(w, h, D.shade(border, 0.3), border))
    inner = D.erode(m, 12)
    c.fill(inner, D.gradient(w, h, D.shade(base, 0.3), base))
    gl = ImageChops.subtract(inner, ImageChops.offset(inner, 0, 4 * D.SS))
    c.fill(gl, (255, 255, 255), 160)
    return c.done()


def button(w, h, base, label=None, icon=None, size=None, radius=None):
    c = D.Canvas(w, h)
    r = radius if radius is not None else h / 2 - 4
    m = D.rrect_mask(w, h, (4, 4, w - 4, h - 8), r)
    c.shadow(m, dy=5, blur=3, opacity=140)
    c.fill(m, D.shade(base, -0.5))
    inner = D.erode(m, 3)
    c.fill(inner, D.gradient(w, h, D.shade(base, 0.35), D.shade(base, -0.15)))
    top = D.rrect_mask(w, h, (12, 9, w - 12, h * 0.45), min(r, h * 0.2))
    c.fill(ImageChops.multiply(top, inner).filter(ImageFilter.GaussianBlur(1.5 * D.SS)),
           (255, 255, 255), 110)
    if label:
        c.text(label, w / 2, h / 2 - 3, size or int(h * 0.42), outline=D.shade(base, -0.6))
    if icon:
        icon(c, w, h)
    return c.done()


def pressed(im):
    """The pressed face: a touch darker."""
    r, g, b, a = im.split()
    dark = Image.merge("RGB", (r, g, b)).point(lambda v: int(v * 0.82))
    out = dark.convert("RGBA")
    out.putalpha(a)
    return out


def icon_home(c, w, h):
    m = D.poly_mask(w, h, [(w / 2, h * 0.2), (w * 0.78, h * 0.48), (w * 0.7, h * 0.48),
                           (w * 0.7, h * 0.74), (w * 0.3, h * 0.74), (w * 0.3, h * 0.48),
                           (w * 0.22, h * 0.48)], radius=1.5)
    c.fill(D.dilate(m, 2), (80, 50, 30))
    c.fill(m, (255, 255, 255))


def icon_retry(c, w, h):
    S = D.SS
    m = D.mask(w, h)
    d = ImageDraw.Draw(m)
    cx, cy, r = w / 2, h / 2 - 2, h * 0.24
    d.arc([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], 40, 330, fill=255,
          width=int(h * 0.09 * S))
    a = math.radians(330)
    x, y = cx + r * math.cos(a), cy + r * math.sin(a)
    d.polygon([((x - h * 0.13) * S, (y - h * 0.02) * S), ((x + h * 0.1) * S, (y - h * 0.04) * S),
               ((x) * S, (y + h * 0.14) * S)], fill=255)
    c.fill(D.dilate(m, 2), (80, 50, 30))
    c.fill(m, (255, 255, 255))


def icon_cross(c, w, h):
    S = D.SS
    m = D.mask(w, h)
    d = ImageDraw.Draw(m)
    k = min(w, h) * 0.24
    cx, cy = w / 2, h / 2 - 2
    for a, b in (((-k, -k), (k, k)), ((-k, k), (k, -k))):
        d.line([((cx + a[0]) * S, (cy + a[1]) * S), ((cx + b[0]) * S, (cy + b[1]) * S)],
               fill=255, width=int(min(w, h) * 0.14 * S))
    c.fill(D.dilate(m, 2), (110, 20, 20))
    c.fill(m, (255, 255, 255))


def icon_heart(c, w, h):
    m = D.poly_mask(w, h, D.heart_points(w / 2, h / 2, h * 0.022))
    c.fill(D.dilate(m, 2), (110, 20, 40))
    c.fill(m, (255, 255, 255))


def icon_share(c, w, h):
    S = D.SS
    m = D.mask(w, h)
    d = ImageDraw.Draw(m)
    pts = [(w * 0.34, h * 0.5), (w * 0.64, h * 0.3), (w * 0.64, h * 0.68)]
    for p in pts[1:]:
        d.line([(pts[0][0] * S, pts[0][1] * S), (p[0] * S, p[1] * S)], fill=255,
               width=int(h * 0.06 * S))
    for x, y in pts:
        r = h * 0.1
        d.ellipse([(x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S], fill=255)
    c.fill(D.dilate(m, 2), (30, 60, 110))
    c.fill(m, (255, 255, 255))


def icon_pause(c, w, h):
    for x in (0.36, 0.58):
        m = D.rrect_mask(w, h, (w * x, h * 0.28, w * (x + 0.09), h * 0.68), 2)
        c.fill(D.dilate(m, 1.5), (60, 30, 80))
        c.fill(m, (255, 255, 255))


def icon_play(c, w, h):
    m = D.poly_mask(w, h, [(w * 0.38, h * 0.26), (w * 0.7, h * 0.47), (w * 0.38, h * 0.68)],
                    radius=2)
    c.fill(D.dilate(m, 2), (30, 80, 30))
    c.fill(m, (255, 255, 255))


def icon_note(c, w, h):
    S = D.SS
    m = D.mask(w, h)
    d = ImageDraw.Draw(m)
    d.ellipse([w * 0.26 * S, h * 0.56 * S, w * 0.5 * S, h * 0.76 * S], fill=255)
    d.rectangle([w * 0.44 * S, h * 0.22 * S, w * 0.5 * S, h * 0.68 * S], fill=255)
    d.polygon([(w * 0.44 * S, h * 0.22 * S), (w * 0.72 * S, h * 0.32 * S),
               (w * 0.72 * S, h * 0.42 * S), (w * 0.5 * S, h * 0.34 * S)], fill=255)
    c.fill(D.dilate(m, 2), (50, 30, 90))
    c.fill(m, (255, 255, 255))


def icon_speaker(c, w, h):
    m = D.poly_mask(w, h, [(w * 0.24, h * 0.4), (w * 0.38, h * 0.4), (w * 0.56, h * 0.24),
                           (w * 0.56, h * 0.72), (w * 0.38, h * 0.56), (w * 0.24, h * 0.56)],
                    radius=1)
    S = D.SS
    d = ImageDraw.Draw(m)
    d.arc([w * 0.5 * S, h * 0.32 * S, w * 0.74 * S, h * 0.64 * S], -60, 60, fill=255,
          width=int(h * 0.06 * S))
    c.fill(D.dilate(m, 2), (50, 30, 90))
    c.fill(m, (255, 255, 255))


def coin(size):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    c.body(m, (255, 200, 40), outline=max(1.5, size / 24), light=0.5, dark=-0.2)
    inner = D.ellipse_mask(size, size, (size * 0.22, size * 0.22, size * 0.78, size * 0.78))
    ring = ImageChops.subtract(inner, D.erode(inner, max(1, size / 30)))
    c.fill(ring, (200, 130, 20), 200)
    c.fill(D.poly_mask(size, size, D.star_points(size / 2, size / 2 + size * 0.02, size * 0.2,
                                                 size * 0.09)), (255, 245, 190))
    return c.done()


def star_pic(size, lit):
    c = D.Canvas(size, size)
    m = D.poly_mask(size, size, D.star_points(size / 2, size * 0.54, size * 0.48, size * 0.22),
                    radius=size / 30)
    if lit:
        c.body(m, (255, 200, 30), outline=max(1.5, size / 22), light=0.55, dark=-0.15)
    else:
        c.body(m, (120, 100, 140), outline=max(1.5, size / 22), light=0.2, dark=-0.2, gloss=False)
    return c.done()


def ribbon(w, h, text, base=(232, 70, 90), size=None, text_x=None):
    """A title ribbon; its text centred, or centred on text_x (to leave room for a number after it)."""
    c = D.Canvas(w, h)
    m = D.poly_mask(w, h, [(0, h * 0.25), (w * 0.1, h * 0.15), (w * 0.9, h * 0.15), (w, h * 0.25),
                           (w * 0.94, h * 0.55), (w, h * 0.85), (w * 0.9, h * 0.78),
                           (w * 0.1, h * 0.78), (0, h * 0.85), (w * 0.06, h * 0.55)], radius=3)
    c.body(m, base, outline=3, light=0.35, dark=-0.2, gloss=False)
    c.text(text, w / 2 if text_x is None else text_x, h * 0.46, size or int(h * 0.36),
           outline=D.shade(base, -0.6))
    return c.done()


def text_pic(w, h, text, size, colour=(255, 255, 255), outline=(110, 50, 30)):
    c = D.Canvas(w, h)
    c.text(text, w / 2, h / 2, size, colour=colour, outline=outline)
    return c.done()


def background(w, h, top, mid, bottom, seed, sparkles=True):
    c = D.Canvas(w // 2, h // 2)  # drawn at half size: soft anyway, and quick
    g = Image.new("RGB", (1, 3))
    g.putpixel((0, 0), top)
    g.putpixel((0, 1), mid)
    g.putpixel((0, 2), bottom)
    base = g.resize((c.w * D.SS, c.h * D.SS), Image.BICUBIC).convert("RGBA")
    c.im = base
    rnd = random.Random(seed)
    if sparkles:
        for _ in range(26):
            x, y, r = rnd.uniform(0, c.w), rnd.uniform(0, c.h), rnd.uniform(8, 40)
            m = D.ellipse_mask(c.w, c.h, (x - r, y - r, x + r, y + r))
            c.fill(m.filter(ImageFilter.GaussianBlur(r * 0.4 * D.SS)), (255, 255, 255),
                   int(rnd.uniform(20, 60)))
    # rolling hills at the bottom
    for k, col in enumerate(((120, 190, 120), (90, 165, 100))):
        pts = [(0, c.h)]
        for i in range(0, 41):
            x = c.w * i / 40
            y = c.h * (0.84 + 0.04 * k) - 18 * math.sin(i / 40 * math.pi * (2 + k) + k * 1.7)
            pts.append((x, y))
        pts.append((c.w, c.h))
        c.fill(D.poly_mask(c.w, c.h, pts), col, 200)
    return c.done().resize((w, h), Image.BICUBIC)


def finger():
    w, h = 80, 96
    c = D.Canvas(w, h)
    # pointing hand: tip at the top-left corner, where the sprite is anchored
    pts = [(6, 4), (16, 2), (24, 10), (30, 34), (44, 32), (58, 36), (70, 44), (74, 62),
           (68, 84), (44, 92), (26, 84), (16, 60), (8, 40), (2, 14)]
    m = D.poly_mask(w, h, pts, radius=4)
    c.body(m, (255, 220, 190), outline=3, light=0.3, dark=-0.15,
           outline_col=(120, 70, 50))
    S = D.SS
    cr = D.mask(w, h)
    d = ImageDraw.Draw(cr)
    for y in (50, 62):
        d.line([(36 * S, y * S), (60 * S, (y + 2) * S)], fill=255, width=2 * S)
    c.fill(cr, (190, 130, 100), 200)
    return c.done()


def arrow_pic():
    # points right at rotation 0; the tap page turns it by -90 degrees so it points down
    w, h = 90, 60
    c = D.Canvas(w, h)
    m = D.poly_mask(w, h, [(4, 20), (52, 20), (52, 4), (86, 30), (52, 56), (52, 40), (4, 40)],
                    radius=3)
    c.body(m, (255, 200, 40), outline=3)
    return c.done()


def glow_dot(size, colour=(255, 255, 255), core=0.25):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (size * 0.1, size * 0.1, size * 0.9, size * 0.9))
    c.fill(m.filter(ImageFilter.GaussianBlur(size * 0.18 * D.SS)), colour, 255)
    k = size * (0.5 - core / 2)
    c.fill(D.ellipse_mask(size, size, (k, k, size - k, size - k)).filter(
        ImageFilter.GaussianBlur(size * 0.05 * D.SS)), (255, 255, 255), 255)
    return c.done()


def sparkle(size, colour=(255, 255, 220)):
    c = D.Canvas(size, size)
    m = D.poly_mask(size, size, D.star_points(size / 2, size / 2, size * 0.48, size * 0.1, 4, -90))
    c.glow(m, colour, blur=size * 0.08, opacity=255)
    c.fill(m, (255, 255, 255))
    return c.done()


def beam(length, thick, colour):
    c = D.Canvas(length, thick)
    m = D.rrect_mask(length, thick, (0, thick * 0.3, length, thick * 0.7), thick * 0.2)
    c.fill(m.filter(ImageFilter.GaussianBlur(thick * 0.18 * D.SS)), colour, 255)
    core = D.rrect_mask(length, thick, (0, thick * 0.42, length, thick * 0.58), thick * 0.08)
    c.fill(core.filter(ImageFilter.GaussianBlur(thick * 0.04 * D.SS)), (255, 255, 255), 255)
    # fade the two ends
    im = c.done()
    a = im.getchannel("A")
    fade = Image.new("L", (length, 1))
    for x in range(length):
        e = min(x, length - 1 - x) / (length * 0.08)
        fade.putpixel((x, 0), int(255 * min(1.0, e)))
    a = ImageChops.multiply(a, fade.resize((length, thick)))
    im.putalpha(a)
    return im


def ring_pic(size, colour, width=0.08):
    c = D.Canvas(size, size)
    m = ImageChops.subtract(D.ellipse_mask(size, size, (2, 2, size - 2, size - 2)),
                            D.ellipse_mask(size, size, (size * width * 2, size * width * 2,
                                                        size * (1 - width * 2),
                                                        size * (1 - width * 2))))
    c.glow(m, colour, blur=size * 0.03, opacity=255)
    c.fill(m, (255, 255, 255), 220)
    return c.done()


def burst(size, colour, rays=12):
    c = D.Canvas(size, size)
    m = D.poly_mask(size, size, D.star_points(size / 2, size / 2, size * 0.48, size * 0.18, rays, 0))
    c.fill(m.filter(ImageFilter.GaussianBlur(size * 0.03 * D.SS)), colour, 230)
    c.fill(D.ellipse_mask(size, size, (size * 0.3, size * 0.3, size * 0.7, size * 0.7)).filter(
        ImageFilter.GaussianBlur(size * 0.06 * D.SS)), (255, 255, 255), 255)
    return c.done()


def rays(size, colour):
    c = D.Canvas(size, size)
    S = D.SS
    m = D.mask(size, size)
    d = ImageDraw.Draw(m)
    for i in range(16):
        a0 = i * 22.5
        d.pieslice([0, 0, size * S, size * S], a0, a0 + 9, fill=255)
    m = ImageChops.multiply(m, D.ellipse_mask(size, size, (0, 0, size, size)).filter(
        ImageFilter.GaussianBlur(size * 0.15 * D.SS)))
    c.fill(m, colour, 150)
    return c.done()


def chest(open_):
    w, h = 200, 180
    c = D.Canvas(w, h)
    body = D.rrect_mask(w, h, (20, 80, 180, 170), 14)
    c.body(body, (190, 90, 50), outline=4, light=0.3, dark=-0.3, gloss=False)
    band = ImageChops.multiply(D.rrect_mask(w, h, (86, 80, 114, 170), 4), body)
    c.fill(band, (255, 200, 60))
    if open_:
        inside = D.rrect_mask(w, h, (28, 56, 172, 92), 10)
        c.fill(inside, (80, 30, 20))
        c.glow(D.ellipse_mask(w, h, (40, 20, 160, 100)), (255, 240, 150), blur=16, opacity=255)
        lid = D.rrect_mask(w, h, (16, 4, 184, 44), 16)
    else:
        lid = D.rrect_mask(w, h, (14, 30, 186, 92), 24)
    c.body(lid, (214, 110, 60), outline=4, light=0.35, dark=-0.2)
    bb = lid.getbbox()
    y0, y1 = bb[1] / D.SS, bb[3] / D.SS
    c.fill(ImageChops.multiply(D.rrect_mask(w, h, (86, y0, 114, y1), 4), lid), (255, 210, 70))
    if not open_:
        lock = D.rrect_mask(w, h, (84, 78, 116, 112), 6)
        c.body(lock, (255, 220, 80), outline=3, shadow=False)
        c.fill(D.ellipse_mask(w, h, (96, 88, 104, 96)), (90, 40, 20))
    return c.done()


def level_button(kind):
    w, h = 150, 160
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (8, 8, w - 8, h - 12), 34)
    base = {"lock": (140, 130, 160), "open": (110, 190, 255), "gold": (255, 190, 60)}[kind]
    c.body(m, base, outline=4, light=0.45, dark=-0.2)
    inner = D.rrect_mask(w, h, (20, 20, w - 20, h - 50), 24)
    c.fill(inner, D.shade(base, -0.25), 90)
    if kind == "lock":
        shackle = D.mask(w, h)
        S = D.SS
        ImageDraw.Draw(shackle).arc([52 * S, 34 * S, 98 * S, 84 * S], 180, 360, fill=255,
                                    width=9 * S)
        c.fill(shackle, (90, 80, 100))
        body = D.rrect_mask(w, h, (42, 62, 108, 112), 10)
        c.body(body, (255, 200, 70), outline=3, shadow=False)
        c.fill(D.ellipse_mask(w, h, (69, 78, 81, 90)), (100, 60, 20))
    return c.done()


def tick_pic(size=48):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    c.body(m, (70, 200, 90), outline=2)
    S = D.SS
    t = D.mask(size, size)
    ImageDraw.Draw(t).line([(size * 0.27 * S, size * 0.52 * S), (size * 0.44 * S, size * 0.68 * S),
                            (size * 0.74 * S, size * 0.34 * S)], fill=255, width=int(size * 0.12 * S),
                           joint="curve")
    c.fill(t, (255, 255, 255))
    return c.done()


def score_ring(size, colour):
    c = D.Canvas(size, size)
    m = ImageChops.subtract(D.ellipse_mask(size, size, (3, 3, size - 3, size - 3)),
                            D.ellipse_mask(size, size, (17, 17, size - 17, size - 17)))
    c.fill(m, colour)
    c.fill(ImageChops.subtract(D.ellipse_mask(size, size, (5, 5, size - 5, size - 5)),
                               D.ellipse_mask(size, size, (10, 10, size - 10, size - 10))),
           D.shade(colour, 0.5), 200)
    return c.done()


def prop_icon(kind, size=96):
    c = D.Canvas(size, size)
    S = D.SS
    k = size / 96.0
    if kind == "a":  # hammer
        handle = D.poly_mask(size, size, [(40 * k, 44 * k), (52 * k, 44 * k), (60 * k, 90 * k),
                                          (48 * k, 92 * k)], radius=2)
        c.body(handle, (180, 110, 60), outline=2.5)
        head = D.rrect_mask(size, size, (14 * k, 16 * k, 82 * k, 50 * k), 10 * k)
        c.body(head, (160, 170, 190), outline=3)
    elif kind == "b":  # shovel
        handle = D.rrect_mask(size, size, (44 * k, 6 * k, 54 * k, 56 * k), 4 * k)
        c.body(handle, (180, 110, 60), outline=2.5)
        grip = D.rrect_mask(size, size, (34 * k, 4 * k, 64 * k, 16 * k), 6 * k)
        c.body(grip, (230, 70, 70), outline=2.5, shadow=False)
        blade = D.poly_mask(size, size, [(24 * k, 50 * k), (74 * k, 50 * k), (72 * k, 74 * k),
                                         (49 * k, 94 * k), (26 * k, 74 * k)], radius=4)
        c.body(blade, (170, 180, 200), outline=3)
    elif kind == "c":  # rocket
        body = D.poly_mask(size, size, [(48 * k, 4 * k), (64 * k, 26 * k), (64 * k, 70 * k),
                                        (32 * k, 70 * k), (32 * k, 26 * k)], radius=4)
        fins = D.poly_mask(size, size, [(32 * k, 50 * k), (18 * k, 76 * k), (32 * k, 72 * k)])
        fins = ImageChops.lighter(fins, fins.transpose(Image.FLIP_LEFT_RIGHT))
        c.glow(D.ellipse_mask(size, size, (36 * k, 66 * k, 60 * k, 96 * k)), (255, 150, 40),
               blur=4, opacity=255)
        c.body(fins, (230, 60, 70), outline=2.5)
        c.body(body, (240, 240, 250), outline=3)
        c.body(D.ellipse_mask(size, size, (40 * k, 28 * k, 56 * k, 44 * k)), (80, 170, 255),
               outline=2, shadow=False)
    else:  # magic jar
        jar = D.rrect_mask(size, size, (18 * k, 26 * k, 78 * k, 92 * k), 18 * k)
        c.body(jar, (150, 110, 240), outline=3)
        neck = D.rrect_mask(size, size, (32 * k, 12 * k, 64 * k, 30 * k), 6 * k)
        c.body(neck, (200, 150, 90), outline=2.5, shadow=False)
        for i, col in enumerate(((255, 90, 90), (255, 220, 60), (90, 200, 255))):
            x = (32 + i * 14) * k
            c.fill(D.poly_mask(size, size, D.star_points(x, 60 * k, 8 * k, 3.5 * k)), col)
    return c.done()


def badge(size, colour):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    c.body(m, colour, outline=2.5)
    return c.done()


def plus_badge(size):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    c.body(m, (80, 200, 90), outline=2.5)
    p = D.mask(size, size)
    k = size * 0.22
    t = size * 0.08
    d = ImageDraw.Draw(p)
    S = D.SS
    d.rectangle([(size / 2 - t) * S, (size / 2 - k) * S, (size / 2 + t) * S, (size / 2 + k) * S],
                fill=255)
    d.rectangle([(size / 2 - k) * S, (size / 2 - t) * S, (size / 2 + k) * S, (size / 2 + t) * S],
                fill=255)
    c.fill(p, (255, 255, 255))
    return c.done()


def mini(im, size):
    return im.resize((size, size), Image.LANCZOS)


# --- writing -----------------------------------------------------------------

def write_pieces():
    pieces = {}
    for key, _colour, name, shape, rgb, _label in tables.COLOURS:
        pieces[key] = save("vimo_object/%s/%s.png" % (name, name), colour_piece(shape, rgb))
    pieces["N"] = save("vimo_object/vimo_caiqiu/vimo_caiqiu.png", caiqiu())
    pieces["M"] = save("vimo_object/vimo_buding/vimo_buding.png", pudding())
    pieces["L"] = save("vimo_object/vimo_cake/vimo_cake.png", cake())
    pieces["K"] = save("vimo_object/vimo_crate/vimo_crate.png", crate(False))
    pieces["J"] = save("vimo_object/vimo_crate2/vimo_crate2.png", crate(True))
    pieces["S"] = save("vimo_object/vimo_stone/vimo_stone.png", stone())
    # crate splinters and a shard for the removal bursts
    save("vimo_object/common/splinter.png", splinter())
    save("vimo_object/common/pop_ring.png", ring_pic(96, (255, 255, 255), 0.05))
    save("vimo_object/common/sparkle.png", sparkle(40))
    save("vimo_object/common/select_glow.png", glow_dot(100, (255, 250, 200), 0.0))
    return pieces


def splinter():
    c = D.Canvas(24, 12)
    c.body(D.rrect_mask(24, 12, (1, 2, 23, 10), 3), (190, 130, 70), outline=1.5, shadow=False,
           gloss=False)
    return c.done()


def write_marks():
    marks = {}
    for d in ("H", "V", "HV", "X"):
        marks[d] = save("vimo_effect/vimo_skillAnimation/mark_%s.png" % d.lower(), stripes(d))
    marks["Bomb"] = save("vimo_effect/vimo_skillAnimation/mark_bomb.png", bomb_mark())
    marks["B"] = save("vimo_effect/vimo_zhadan/bomb.png", bomb_charge())
    marks["T"] = save("vimo_effect/vimo_jiashi/clock.png", clock_charge())
    return marks


def write_cells():
    out = {}
    out["game_map"] = save("UI/vimo_Piece/game_map.png", board_square(False))
    out["game_map2"] = save("UI/vimo_Piece/game_map2.png", board_square(True))
    save("UI/vimo_Piece/kongbai.png", Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0)))
    for name, im in border_pieces().items():
        save("UI/vimo_Piece/%s.png" % name, im)
    out["G"] = save("vimo_grid/vimo_ground/ground1.png", ground("G"))
    out["W"] = save("vimo_grid/vimo_ground/ground2.png", ground("W"))
    out["R"] = save("vimo_grid/vimo_ground/redground.png", ground("R"))
    save("vimo_grid/vimo_ground/dust.png", glow_dot(40, (240, 210, 150), 0.0))
    out["I"] = save("vimo_subjoin/vimo_ice/ice.png", ice())
    save("vimo_subjoin/vimo_ice/shard.png", shard())
    out["C"] = save("vimo_subjoin/vimo_cage/cage.png", cage(False))
    out["D"] = save("vimo_subjoin/vimo_cage2/cage2.png", cage(True))
    out["T"] = save("vimo_subjoin/vimo_net/net.png", net())
    return out


def shard():
    c = D.Canvas(20, 20)
    c.fill(D.poly_mask(20, 20, [(2, 4), (16, 1), (19, 14), (6, 18)]), (220, 250, 255), 230)
    return c.done()


def write_effects():
    e = "vimo_effect/"
    save(e + "vimo_Light_skill/beam.png", beam(760, 64, (255, 230, 120)))
    save(e + "vimo_Light_skill/flash.png", glow_dot(160, (255, 240, 160), 0.2))
    save(e + "vimo_Light_skill/blast.png", burst(220, (255, 150, 50)))
    save(e + "vimo_Light_skill/ring.png", ring_pic(240, (255, 170, 60)))
    save(e + "vimo_zhadan/blast.png", burst(260, (255, 120, 40), 14))
    save(e + "vimo_zhadan/smoke.png", glow_dot(120, (120, 110, 120), 0.0))
    save(e + "vimo_jiashi/plus.png", text_pic(120, 60, "+2s", 40, (255, 255, 255), (40, 120, 40)))
    save(e + "vimo_liuxing/star.png", sparkle(72, (255, 255, 120)))
    save(e + "vimo_liuxing/glow.png", glow_dot(110, (255, 250, 140), 0.1))
    save(e + "vimo_caiqiuboom/rainbow.png", rainbow_burst(300))
    save(e + "vimo_caiqiuboom/ring.png", ring_pic(300, (200, 120, 255)))
    save(e + "vimo_daoju_danxiao/hammer.png", prop_icon("a", 120))
    save(e + "vimo_daoju_danxiao/hit.png", burst(160, (255, 220, 120)))
    save(e + "vimo_daoju_fanweixiao/shovel.png", prop_icon("b", 120))
    save(e + "vimo_daoju_fanweixiao/dust.png", burst(280, (230, 190, 120), 10))
    save(e + "vimo_daoju_shuxiao/rocket.png", prop_icon("c", 120))
    save(e + "vimo_daoju_shuxiao/trail.png", beam(720, 80, (255, 170, 80)).rotate(90, expand=True))
    save(e + "vimo_daoju_tongsexiao/jar.png", prop_icon("d", 140))
    save(e + "vimo_daoju_tongsexiao/magic.png", rays(300, (220, 180, 255)))
    save(e + "vimo_complete/light.png", rays(600, (255, 240, 160)))
    save(e + "vimo_complete/text.png", text_pic(520, 130, "Well done!", 76, (255, 240, 120),
                                                (170, 60, 20)))
    save(e + "vimo_win_star/rays.png", rays(240, (255, 230, 120)))
    save(e + "vimo_win_star/sparkle.png", sparkle(60))
    save(e + "vimo_libaohe1/chest.png", chest(False))
    save(e + "vimo_libaohe1/chest_open.png", chest(True))
    save(e + "vimo_libaohe1/sparkle.png", sparkle(50))
    save(e + "vimo_libaohe1/glow.png", glow_dot(200, (255, 240, 150), 0.1))
    save(e + "vimo_coin/coin.png", coin(90))
    save(e + "vimo_coin/shine.png", rays(260, (255, 230, 120)))
    save(e + "vimo_jiashipaopao/jiashipaopao.png", bubble(48))


def rainbow_burst(size):
    c = D.Canvas(size, size)
    S = D.SS
    W = size * S
    wedges = Image.new("RGBA", (W, W))
    d = ImageDraw.Draw(wedges)
    cols = [(255, 70, 80), (255, 160, 40), (255, 230, 60), (80, 210, 90), (60, 150, 255),
            (170, 90, 240)]
    for i in range(24):
        d.pieslice((0, 0, W, W), i * 15, i * 15 + 8, fill=cols[i % 6] + (255,))
    m = D.ellipse_mask(size, size, (0, 0, size, size)).filter(
        ImageFilter.GaussianBlur(size * 0.12 * S))
    c.fill(m, wedges)
    c.fill(D.ellipse_mask(size, size, (size * 0.35, size * 0.35, size * 0.65, size * 0.65)).filter(
        ImageFilter.GaussianBlur(size * 0.05 * S)), (255, 255, 255))
    return c.done()


def bubble(size):
    c = D.Canvas(size, size)
    m = D.ellipse_mask(size, size, (2, 2, size - 2, size - 2))
    c.fill(m, (180, 240, 255), 90)
    ring = ImageChops.subtract(m, D.erode(m, 2))
    c.fill(ring, (255, 255, 255), 230)
    c.fill(D.ellipse_mask(size, size, (size * 0.22, size * 0.18, size * 0.45, size * 0.38)),
           (255, 255, 255), 220)
    return c.done()


def write_fonts():
    save("UI/font/font_leve.png", atlas_font(56, 80, (255, 255, 255), (255, 226, 150),
                                             (120, 60, 20)))
    save("UI/font/font_score&buy.png", atlas_font(37, 53, (255, 255, 255), (255, 236, 160),
                                                  (90, 40, 60)))
    save("UI/font/font_moves&time.png", atlas_font(31, 47, (255, 255, 255), (190, 235, 255),
                                                   (40, 50, 110)))
    save("UI/vimo_golds_reward/golds_font.png", atlas_font(37, 53, (255, 250, 200), (255, 190, 40),
                                                           (120, 60, 10), ("+", "/")))
    font_dir = path("UI/font/FRADM.ttf")
    shutil.copyfile(D.FONT, font_dir)
    lic = "/usr/share/doc/fonts-dejavu-core/copyright"
    if os.path.exists(lic):
        shutil.copyfile(lic, path("UI/font/FRADM.LICENSE.txt"))


def write_ui(pieces, marks, cells):
    a = "vimo_Assets/"
    save(a + "bg_game.jpg", background(720, 1280, (255, 196, 150), (220, 150, 200), (120, 90, 170),
                                       1))
    save(a + "bg_level.jpg", background(720, 1280, (140, 200, 255), (190, 170, 240), (250, 190, 200),
                                        2))
    save(a + "game_star0.png", star_pic(36, True))
    save(a + "game_star1.png", star_pic(36, False))
    save(a + "complete.png", tick_pic(40))
    save(a + "Fraction_1.png", score_ring(130, (255, 200, 50)))
    save(a + "PIC_XX.png", sparkle(32, (255, 255, 255)))
    save(a + "PIC_tip.png", glow_dot(32, (255, 255, 255), 0.2))
    save(a + "level_lock.png", level_button("lock"))
    save(a + "level_unlock.png", level_button("open"))
    save(a + "level_unlock_1.png", level_button("gold"))
    save(a + "game_target_panel.png", panel(560, 300, border=(255, 170, 80)))
    save(a + "game_targetgame_target.png", ribbon(340, 90, "Target"))
    save(a + "game_targetgame_score.png", text_pic(140, 60, "Score", 40))
    g = "UI/vimo_Guidother/"
    save(g + "box_select.png", select_box())
    save(g + "finger.png", finger())
    save(g + "white_bg.png", Image.new("RGBA", (64, 64), (255, 255, 255, 255)))
    save(g + "loading.png", text_pic(320, 64, "Loading...", 44))
    save(g + "load_imge.png", spinner())
    p = "UI/vimo_Props/"
    for k in "abcd":
        save(p + "item_%s.png" % k, prop_icon(k))
    save(p + "item_number.png", badge(48, (235, 70, 80)))
    save(p + "item_add.png", plus_badge(48))
    save(p + "prop_bg.png", prop_bg())
    t = "UI/vimo_Tutorial/"
    save(t + "arrow.png", arrow_pic())
    save(t + "cover.png", cover())
    save(t + "picture_panel.png", panel(200, 160, base=(90, 60, 120), border=(255, 200, 90),
                                       radius=28))
    save(t + "hint_panel.png", panel(200, 160, border=(255, 190, 80), radius=28))
    save(t + "pic_box.png", panel(96, 96, base=(70, 40, 96), border=(230, 170, 90), radius=16))
    save(t + "pic_arrow.png", arrow_pic().resize((60, 40), Image.LANCZOS))
    save(t + "skip.png", button(160, 70, (120, 120, 150), "Skip", size=30))
    for key in "ABCDEFMLKJN":
        save(t + "pic_%s.png" % key.lower(), mini(pieces[key], 64))
    save(t + "pic_empty.png", Image.new("RGBA", (64, 64), (0, 0, 0, 0)))
    save(t + "pic_square.png", mini(cells["game_map"], 64))
    save(t + "pic_mark_h.png", mini(marks["H"], 64))
    save(t + "pic_mark_v.png", mini(marks["V"], 64))
    save(t + "pic_mark_x.png", mini(marks["X"], 64))
    save(t + "pic_ground.png", mini(cells["G"], 64))
    save(t + "pic_ground2.png", mini(cells["W"], 64))
    save(t + "pic_redground.png", mini(cells["R"], 64))
    save(t + "pic_ice.png", mini(cells["I"], 64))
    save(t + "pic_cage.png", mini(cells["C"], 64))
    save(t + "pic_cage2.png", mini(cells["D"], 64))
    r = "UI/vimo_golds_reward/"
    save(r + "black.png", panel(420, 150, base=(60, 40, 80), border=(255, 200, 80), radius=40))
    save(r + "golds.png", coin(84))


def select_box():
    c = D.Canvas(84, 84)
    m = ImageChops.subtract(D.rrect_mask(84, 84, (2, 2, 82, 82), 16),
                            D.rrect_mask(84, 84, (8, 8, 76, 76), 12))
    c.glow(m, (255, 240, 120), blur=3, opacity=255)
    c.fill(m, (255, 255, 210))
    return c.done()


def spinner():
    c = D.Canvas(84, 84)
    for i in range(8):
        a = math.radians(i * 45)
        x, y = 42 + 28 * math.cos(a), 42 + 28 * math.sin(a)
        r = 4.5 + i * 0.8
        col = tables.COLOURS[i % 6][4]
        c.body(D.ellipse_mask(84, 84, (x - r, y - r, x + r, y + r)), col, outline=1.5,
               shadow=False)
    return c.done()


def cover():
    c = D.Canvas(64, 64)
    m = D.rrect_mask(64, 64, (1, 1, 63, 63), 12)
    c.fill(m.filter(ImageFilter.GaussianBlur(1.2 * D.SS)), (255, 255, 255), 255)
    return c.done()


def prop_bg():
    w, h = 130, 130
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (6, 6, w - 6, h - 6), 30)
    c.body(m, (110, 70, 150), outline=4, light=0.3, dark=-0.2)
    inner = D.rrect_mask(w, h, (16, 16, w - 16, h - 16), 22)
    c.fill(inner, (60, 30, 90), 140)
    return c.done()


def write_all():
    pieces = write_pieces()
    marks = write_marks()
    cells = write_cells()
    write_effects()
    write_fonts()
    write_ui(pieces, marks, cells)
