"""Drawing kit for the game's pictures: shapes drawn four times larger and scaled down for smooth
edges, with gradients, outlines, glossy highlights and soft drop shadows."""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size):
    return ImageFont.truetype(FONT, size)


def mask(w, h):
    return Image.new("L", (w * SS, h * SS), 0)


def rounded(m, radius):
    """Rounds every corner of a mask by blurring it and cutting at half strength."""
    if radius <= 0:
        return m
    b = m.filter(ImageFilter.GaussianBlur(radius * SS))
    return b.point(lambda v: 255 if v >= 128 else 0)


def poly_mask(w, h, pts, radius=0):
    m = mask(w, h)
    ImageDraw.Draw(m).polygon([(x * SS, y * SS) for x, y in pts], fill=255)
    return rounded(m, radius)


def ellipse_mask(w, h, box):
    m = mask(w, h)
    ImageDraw.Draw(m).ellipse([v * SS for v in box], fill=255)
    return m


def rrect_mask(w, h, box, r):
    m = mask(w, h)
    ImageDraw.Draw(m).rounded_rectangle([v * SS for v in box], radius=r * SS, fill=255)
    return m


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_points(cx, cy, s):
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s, cy - y * s - 1.5 * s))
    return pts


def gradient(w, h, top, bottom, horizontal=False):
    """A linear gradient picture (RGBA), top colour to bottom colour."""
    W, H = w * SS, h * SS
    g = Image.new("RGBA", (1, 256) if not horizontal else (256, 1))
    for i in range(256):
        f = i / 255.0
        c = tuple(int(top[k] + (bottom[k] - top[k]) * f) for k in range(3)) + (255,)
        g.putpixel((0, i) if not horizontal else (i, 0), c)
    return g.resize((W, H), Image.BILINEAR)


def radial(w, h, inner, outer, cx=0.5, cy=0.5, r=0.7):
    W, H = w * SS, h * SS
    small = Image.new("RGBA", (64, 64))
    for y in range(64):
        for x in range(64):
            d = math.hypot((x / 63.0 - cx), (y / 63.0 - cy)) / r
            f = min(1.0, d)
            small.putpixel((x, y), tuple(int(inner[k] + (outer[k] - inner[k]) * f)
                                         for k in range(3)) + (255,))
    return small.resize((W, H), Image.BICUBIC)


def shade(c, f):
    """Lighter (f > 0) or darker (f < 0) version of a colour."""
    if f >= 0:
        return tuple(int(v + (255 - v) * f) for v in c[:3])
    return tuple(int(v * (1 + f)) for v in c[:3])


def _rank(m, px, f):
    """Grows (MaxFilter) or shrinks (MinFilter) a mask by px real pixels.  Repeated 3 x 3
    passes keep this fast; large pictures are processed at their real size."""
    if px <= 0:
        return m
    if m.width * m.height <= 600 * 600:
        for _ in range(int(round(px * SS))):
            m = m.filter(f(3))
        return m
    small = m.resize((m.width // SS, m.height // SS), Image.BILINEAR)
    for _ in range(int(round(px))):
        small = small.filter(f(3))
    big = small.resize(m.size, Image.BILINEAR)
    return big.point(lambda v: 255 if v >= 128 else 0)


def erode(m, px):
    return _rank(m, px, ImageFilter.MinFilter)


def dilate(m, px):
    return _rank(m, px, ImageFilter.MaxFilter)


class Canvas:
    """An RGBA picture at supersampled size; `done()` returns it at its real size."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.im = Image.new("RGBA", (w * SS, h * SS), bg)

    def fill(self, m, paint, opacity=255):
        if isinstance(paint, tuple):
            layer = Image.new("RGBA", self.im.size, paint[:3] + (255,))
        else:
            layer = paint
        a = m if opacity == 255 else m.point(lambda v: v * opacity // 255)
        if layer.mode == "RGBA" and layer.getextrema()[3][0] < 255:
            a = ImageChops.multiply(a, layer.getchannel("A"))
        self._over(layer, a)

    def _over(self, layer, a):
        top = layer.copy()
        top.putalpha(a)
        self.im = Image.alpha_composite(self.im, top)

    def shadow(self, m, dx=0, dy=3, blur=3, opacity=110, colour=(40, 20, 40)):
        s = m.filter(ImageFilter.GaussianBlur(blur * SS))
        s = ImageChops.offset(s, int(dx * SS), int(dy * SS))
        self.fill(s, colour, opacity)

    def glow(self, m, colour, blur=6, opacity=180):
        self.fill(m.filter(ImageFilter.GaussianBlur(blur * SS)), colour, opacity)

    def body(self, m, base, outline=3, light=0.45, dark=-0.35, gloss=True, outline_col=None,
             shadow=True):
        """The standard look of a solid thing: shadow, dark outline, gradient body, gloss."""
        if shadow:
            self.shadow(m)
        oc = outline_col or shade(base, -0.55)
        self.fill(m, oc)
        inner = erode(m, outline)
        self.fill(inner, gradient(self.w, self.h, shade(base, light), shade(base, dark)))
        # a soft rim light along the lower edge makes the body look round
        rim = ImageChops.subtract(inner, ImageChops.offset(inner, 0, -int(3 * SS)))
        self.fill(rim.filter(ImageFilter.GaussianBlur(1.5 * SS)), shade(base, 0.5), 90)
        if gloss:
            bb = inner.getbbox()
            if bb:
                x0, y0, x1, y1 = [v / SS for v in bb]
                gm = ellipse_mask(self.w, self.h, (x0 + (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.06,
                                                   x0 + (x1 - x0) * 0.70, y0 + (y1 - y0) * 0.45))
                gm = ImageChops.multiply(gm, erode(inner, 2))
                gm = gm.filter(ImageFilter.GaussianBlur(2 * SS))
                self.fill(gm, (255, 255, 255), 150)
        return inner

    def text(self, s, cx, cy, size, colour=(255, 255, 255), outline=(90, 40, 20), stroke=3,
             shadow=True):
        f = font(size * SS)
        d = ImageDraw.Draw(self.im)
        bb = d.textbbox((0, 0), s, font=f, stroke_width=stroke * SS)
        tw, th = bb[2] - bb[0], bb[3] - bb[1]
        x = cx * SS - tw / 2 - bb[0]
        y = cy * SS - th / 2 - bb[1]
        if shadow:
            sh = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
            ImageDraw.Draw(sh).text((x, y + 3 * SS), s, font=f, fill=(0, 0, 0, 110),
                                    stroke_width=stroke * SS, stroke_fill=(0, 0, 0, 110))
            self.im = Image.alpha_composite(self.im, sh.filter(ImageFilter.GaussianBlur(2 * SS)))
        d = ImageDraw.Draw(self.im)
        d.text((x, y), s, font=f, fill=colour + (255,), stroke_width=stroke * SS,
               stroke_fill=outline + (255,))

    def paste(self, other, x, y):
        """Lays a finished (real-size) picture onto this canvas at real-size coordinates."""
        big = other.resize((other.width * SS, other.height * SS), Image.LANCZOS)
        layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        layer.paste(big, (int(x * SS), int(y * SS)))
        self.im = Image.alpha_composite(self.im, layer)

    def done(self):
        return self.im.resize((self.w, self.h), Image.LANCZOS)
