#!/usr/bin/env python3
"""Draws every picture of the game as SVG and renders it to PNG.

Each picture is a function below that returns an SVG document written as code; main() saves
the document under tools/art/svg/ (the committed source) and renders it with rsvg-convert
(Debian package librsvg2-bin) to the PNG that the game loads by path:

  assets/Resimler/241..250   picture questions, 512 x 512
  assets/Dokumanlar/1..7     player avatars, 256 x 256
  assets/Bayraklar/1..4      language flags (English, Spanish, French, Turkish), 240 x 160
  assets/ui/*                buttons, panel, background, icons, letter tile and slot, app icon
  server/public/img/1..3     the sample catalogue's three other apps, 256 x 256

The look is shared: a deep navy/indigo ground, warm gold accents, white glyphs, rounded
shapes with a dark navy outline. Icons have a transparent background. The few texts (digits
and letters on the catalogue pictures and the 50:50 joker) use DejaVu Sans Bold from
fonts-dejavu-core.

Usage: python3 tools/art/make_art.py [NAME_SUBSTRING ...]   (no argument renders everything)
"""
import math
import os
import shutil
import subprocess
import sys

# ---------------------------------------------------------------------------------------------
# [SECTION] Palette
# ---------------------------------------------------------------------------------------------
OUT = "#161b45"          # outline navy
NAVY = "#141a3a"
NAVY2 = "#1f2657"
INDIGO = "#2e3592"
INDIGO_L = "#4750c4"
GOLD = "#f6b93b"
GOLD_L = "#ffd66b"
GOLD_D = "#c98a16"
WHITE = "#ffffff"
CREAM = "#fff4dc"
GREEN = "#2fbf71"
GREEN_D = "#1e8c50"
RED = "#e5484d"
RED_D = "#b02a30"
SKY = "#5cc8f5"
SEA = "#2b8fd6"
SEA_D = "#1f69b3"
ORANGE = "#ff8a3d"
ORANGE_D = "#e8662a"
BROWN = "#8f5e3c"
BROWN_D = "#6e4223"
PINK = "#ff9fc0"
BLUSH = "#ff8fa8"
STEEL = "#e4e8ff"
STEEL_D = "#aab1e0"
FONT = "DejaVu Sans"

# ---------------------------------------------------------------------------------------------
# [SECTION] SVG helpers
# ---------------------------------------------------------------------------------------------


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def attrs(kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        parts.append(f'{name}="{fmt(v)}"')
    return " ".join(parts)


def el(tag, **kw):
    return f"<{tag} {attrs(kw)}/>"


def g(children, **kw):
    return f"<g {attrs(kw)}>" + "".join(children) + "</g>"


def rect(x, y, w, h, r=0, **kw):
    return el("rect", x=x, y=y, width=w, height=h, rx=r if r else None, **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def pts(points):
    return " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)


def polygon(points, **kw):
    return el("polygon", points=pts(points), **kw)


def text(x, y, s, size, fill, weight="bold", anchor="middle", **kw):
    # The baseline sits 0.36 em below the wanted centre line, which centres digits and
    # capitals of DejaVu Sans.
    a = attrs(dict(x=x, y=y + 0.36 * size, font_family=FONT, font_size=size,
                   font_weight=weight, text_anchor=anchor, fill=fill, **kw))
    return f"<text {a}>{s}</text>"


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(el("stop", offset=o, stop_color=c, stop_opacity=a) for o, c, a in norm_stops(stops))
    return (f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f"{s}</linearGradient>")


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(el("stop", offset=o, stop_color=c, stop_opacity=a) for o, c, a in norm_stops(stops))
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def norm_stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


def clip(id_, shape):
    return f'<clipPath id="{id_}">{shape}</clipPath>'


def doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{"".join(body)}</svg>\n')


def sticker(shapes, fill, width, outline=OUT):
    """Draws shapes as one filled silhouette with a single outline around their union.

    The shapes are drawn twice: first with a stroke twice the outline width in the outline
    colour, then filled on top, which hides every inner edge and leaves `width` of outline.
    Shapes are elements without their own fill or stroke.
    """
    return (g(shapes, fill=outline, stroke=outline, stroke_width=2 * width,
              stroke_linejoin="round", stroke_linecap="round")
            + g(shapes, fill=fill))


def stroke_sticker(d, colour, width, outline_width, outline=OUT):
    """A stroked path (a bar, a ring, an arm) with an outline of outline_width on each side."""
    return (path(d, fill="none", stroke=outline, stroke_width=width + 2 * outline_width,
                 stroke_linecap="round", stroke_linejoin="round")
            + path(d, fill="none", stroke=colour, stroke_width=width,
                   stroke_linecap="round", stroke_linejoin="round"))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def sparkle(cx, cy, r, fill=WHITE, opacity=0.9):
    """A four-pointed twinkle."""
    k = r * 0.22
    d = (f"M{fmt(cx)} {fmt(cy - r)} Q{fmt(cx + k)} {fmt(cy - k)} {fmt(cx + r)} {fmt(cy)} "
         f"Q{fmt(cx + k)} {fmt(cy + k)} {fmt(cx)} {fmt(cy + r)} "
         f"Q{fmt(cx - k)} {fmt(cy + k)} {fmt(cx - r)} {fmt(cy)} "
         f"Q{fmt(cx - k)} {fmt(cy - k)} {fmt(cx)} {fmt(cy - r)} Z")
    return path(d, fill=fill, fill_opacity=opacity)


def lerp(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


# ---------------------------------------------------------------------------------------------
# [SECTION] Picture questions (512 x 512): one object on an indigo card
# ---------------------------------------------------------------------------------------------
CARD = 512


def card_defs():
    return (lin("cardbg", [(0, "#3d46b0"), (1, "#202766")])
            + rad("cardglow", [(0, WHITE, 0.16), (1, WHITE, 0)])
            + clip("cardclip", rect(0, 0, CARD, CARD, 72)))


def card_picture(body, defs=""):
    """The picture-question card: a rounded indigo square with a soft glow, body clipped to it."""
    ground = [rect(0, 0, CARD, CARD, 72, fill="url(#cardbg)"),
              circle(256, 236, 250, fill="url(#cardglow)")]
    inner = g(body, clip_path="url(#cardclip)")
    return doc(CARD, CARD, ground + [inner], card_defs() + defs)


def q241_lighthouse():
    defs = (lin("beam", [(0, GOLD_L, 0.6), (1, GOLD_L, 0)], x1=0, y1=0, x2=1, y2=0)
            + lin("beamL", [(0, GOLD_L, 0.6), (1, GOLD_L, 0)], x1=1, y1=0, x2=0, y2=0)
            + rad("lamp", [(0, GOLD_L, 0.75), (1, GOLD_L, 0)])
            + clip("tower", polygon([(206, 402), (306, 402), (288, 206), (224, 206)])))
    tower = [(206, 402), (306, 402), (288, 206), (224, 206)]
    body = [
        circle(90, 80, 3, fill=WHITE, fill_opacity=0.7), circle(150, 50, 2.5, fill=WHITE, fill_opacity=0.6),
        circle(420, 60, 3, fill=WHITE, fill_opacity=0.7), circle(460, 300, 2.5, fill=WHITE, fill_opacity=0.5),
        circle(60, 300, 2.5, fill=WHITE, fill_opacity=0.5),
        polygon([(256, 148), (0, 80), (0, 240), (256, 176)], fill="url(#beamL)"),
        polygon([(256, 148), (512, 80), (512, 240), (256, 176)], fill="url(#beam)"),
        circle(256, 163, 84, fill="url(#lamp)"),
        path("M0 418 Q64 398 128 418 T256 418 T384 418 T512 418 V512 H0 Z", fill=SEA),
        path("M150 432 Q158 388 205 384 Q256 372 310 384 Q352 390 362 432 Z",
             fill="#6c74a8", stroke=OUT, stroke_width=10, stroke_linejoin="round"),
        polygon(tower, fill=WHITE),
        g([rect(190, 240, 140, 44, fill=RED), rect(190, 326, 140, 44, fill=RED)],
          clip_path="url(#tower)"),
        polygon(tower, fill="none", stroke=OUT, stroke_width=10, stroke_linejoin="round"),
        rect(249, 292, 14, 22, 7, fill=NAVY2, stroke=OUT, stroke_width=4),
        path("M242 402 V376 A14 14 0 0 1 270 376 V402 Z", fill=NAVY2, stroke=OUT, stroke_width=6,
             stroke_linejoin="round"),
        rect(224, 128, 64, 70, 4, fill=GOLD_L, stroke=OUT, stroke_width=8),
        line(245, 130, 245, 196, stroke=OUT, stroke_width=5),
        line(267, 130, 267, 196, stroke=OUT, stroke_width=5),
        rect(198, 194, 116, 18, 7, fill=RED_D, stroke=OUT, stroke_width=8),
        path("M212 132 L256 90 L300 132 Z", fill=RED, stroke=OUT, stroke_width=9,
             stroke_linejoin="round"),
        circle(256, 84, 9, fill=GOLD, stroke=OUT, stroke_width=6),
        path("M0 462 Q64 444 128 462 T256 462 T384 462 T512 462 V512 H0 Z", fill=SEA_D),
        path("M20 446 Q64 434 108 446", fill="none", stroke=WHITE, stroke_opacity=0.55,
             stroke_width=6, stroke_linecap="round"),
        path("M380 452 Q424 440 468 452", fill="none", stroke=WHITE, stroke_opacity=0.55,
             stroke_width=6, stroke_linecap="round"),
    ]
    return card_picture(body, defs)


def q242_windmill():
    hub = (256, 198)
    tower = [(194, 446), (318, 446), (294, 214), (218, 214)]
    blades = []
    for angle in (15, 105, 195, 285):
        lattice = [line(264, y, 308, y, stroke=STEEL_D, stroke_width=3) for y in (58, 86, 114, 142)]
        lattice.append(line(286, 34, 286, 168, stroke=STEEL_D, stroke_width=3))
        blades.append(g([
            rect(250, 22, 12, 180, 5, fill=BROWN, stroke=OUT, stroke_width=6),
            rect(262, 30, 48, 142, 6, fill=WHITE, fill_opacity=0.95),
            *lattice,
            rect(262, 30, 48, 142, 6, fill="none", stroke=OUT, stroke_width=7),
        ], transform=f"rotate({angle} {hub[0]} {hub[1]})"))
    body = [
        g([circle(392, 92, 22), circle(420, 80, 28), circle(450, 94, 20), rect(380, 92, 84, 22, 11)],
          fill=WHITE, opacity=0.85),
        path("M0 420 Q150 370 300 420 T512 410 V512 H0 Z", fill="#26995a"),
        path("M0 456 Q256 404 512 456 V512 H0 Z", fill=GREEN),
        polygon(tower, fill="#f3ddb0"),
        g([line(190, y, 330, y, stroke="#dcbf86", stroke_width=4) for y in (270, 330, 390)],
          clip_path="url(#wmtower)"),
        polygon(tower, fill="none", stroke=OUT, stroke_width=10, stroke_linejoin="round"),
        path("M238 446 V410 A18 18 0 0 1 274 410 V446 Z", fill=BROWN_D, stroke=OUT, stroke_width=6,
             stroke_linejoin="round"),
        circle(256, 340, 14, fill=NAVY2, stroke=OUT, stroke_width=6),
        path("M206 224 Q206 170 256 160 Q306 170 306 224 Z", fill=RED, stroke=OUT, stroke_width=10,
             stroke_linejoin="round"),
        *blades,
        circle(hub[0], hub[1], 18, fill=GOLD, stroke=OUT, stroke_width=8),
        circle(hub[0], hub[1], 6, fill=OUT),
    ]
    defs = clip("wmtower", polygon(tower))
    return card_picture(body, defs)


def q243_pyramid():
    apex, left, front, right = (232, 116), (58, 416), (286, 442), (432, 408)
    s_apex, s_left, s_front, s_right = (418, 256), (344, 406), (438, 414), (498, 400)
    courses = []
    for t in (0.2, 0.36, 0.52, 0.68, 0.84):
        courses.append(line(*lerp(apex, left, t), *lerp(apex, front, t), stroke="#dca85a", stroke_width=4))
        courses.append(line(*lerp(apex, front, t), *lerp(apex, right, t), stroke="#a86e2c", stroke_width=4))
    defs = rad("sunglow", [(0, GOLD_L, 0.6), (1, GOLD_L, 0)])
    body = [
        circle(404, 118, 110, fill="url(#sunglow)"),
        circle(404, 118, 48, fill=GOLD_L, stroke=OUT, stroke_width=8),
        path("M0 404 Q140 364 300 398 T512 388 V512 H0 Z", fill="#e3aa58"),
        polygon([s_apex, s_left, s_front], fill="#f2c46e"),
        polygon([s_apex, s_front, s_right], fill="#c98c3e"),
        polygon([s_apex, s_left, s_front, s_right], fill="none", stroke=OUT, stroke_width=9,
                stroke_linejoin="round"),
        line(*s_apex, *s_front, stroke=OUT, stroke_width=5),
        polygon([apex, left, front], fill="#f7cf7a"),
        polygon([apex, front, right], fill="#d49a45"),
        *courses,
        polygon([apex, left, front, right], fill="none", stroke=OUT, stroke_width=10,
                stroke_linejoin="round"),
        line(*apex, *front, stroke=OUT, stroke_width=6, stroke_linecap="round"),
        path("M0 474 Q220 446 512 478 V512 H0 Z", fill="#f4c978"),
    ]
    return card_picture(body, defs)


def q244_owl():
    feathers = []
    for x, y in ((226, 318), (286, 318), (256, 350), (216, 376), (296, 376), (256, 400)):
        feathers.append(path(f"M{x - 12} {y - 6} Q{x} {y + 8} {x + 12} {y - 6}", fill="none",
                             stroke="#b98c60", stroke_width=5, stroke_linecap="round"))
    eyes = []
    for cx in (205, 307):
        eyes += [circle(cx, 236, 44, fill=WHITE, stroke=OUT, stroke_width=6),
                 circle(cx, 238, 30, fill=GOLD),
                 circle(cx, 238, 18, fill=OUT),
                 circle(cx - 8, 229, 7, fill=WHITE)]
    feet = []
    for fx in (222, 290):
        for dx in (-14, 0, 14):
            feet.append(ellipse(fx + dx, 424, 8, 14, fill=ORANGE, stroke=OUT, stroke_width=5))
    body = [
        path("M36 430 Q256 404 476 426 L476 452 Q256 432 36 458 Z", fill=BROWN_D, stroke=OUT,
             stroke_width=10, stroke_linejoin="round"),
        ellipse(444, 408, 24, 12, fill=GREEN, stroke=OUT, stroke_width=6, transform="rotate(-25 444 408)"),
        ellipse(70, 410, 22, 11, fill=GREEN, stroke=OUT, stroke_width=6, transform="rotate(20 70 410)"),
        polygon([(146, 196), (156, 108), (218, 150)], fill="#7a4c2f", stroke=OUT, stroke_width=10,
                stroke_linejoin="round"),
        polygon([(366, 196), (356, 108), (294, 150)], fill="#7a4c2f", stroke=OUT, stroke_width=10,
                stroke_linejoin="round"),
        ellipse(256, 282, 136, 144, fill=BROWN, stroke=OUT, stroke_width=10),
        ellipse(256, 346, 86, 76, fill="#e8c9a0"),
        *feathers,
        ellipse(146, 320, 40, 88, fill="#74492c", stroke=OUT, stroke_width=8, transform="rotate(12 146 320)"),
        ellipse(366, 320, 40, 88, fill="#74492c", stroke=OUT, stroke_width=8, transform="rotate(-12 366 320)"),
        sticker([circle(205, 236, 62), circle(307, 236, 62)], "#f3dfc2", 7),
        *eyes,
        path("M256 262 L238 284 Q256 314 274 284 Z", fill=ORANGE, stroke=OUT, stroke_width=6,
             stroke_linejoin="round"),
        *feet,
    ]
    return card_picture(body)


def q245_fish():
    defs = (lin("fishbody", [(0, "#ffb347"), (1, "#ff7a2f")])
            + clip("fishclip", ellipse(236, 256, 150, 104)))
    scales = []
    for i, x in enumerate(range(250, 380, 32)):
        for y in range(196, 330, 34):
            yy = y + (17 if i % 2 else 0)
            scales.append(path(f"M{x} {yy - 15} A15 15 0 0 0 {x} {yy + 15}", fill="none",
                               stroke="#e0661f", stroke_width=4, stroke_opacity=0.8))
    weed = []
    for d, colour in (("M70 520 C44 470 104 440 76 392 C60 364 84 340 96 326", GREEN),
                      ("M112 520 C96 488 132 470 118 440", "#26995a"),
                      ("M440 520 C468 472 410 446 438 398 C452 372 430 352 420 340", GREEN)):
        weed.append(stroke_sticker(d, colour, 18, 6))
    body = [
        path("M0 476 Q256 446 512 476 V512 H0 Z", fill="#f4c978"),
        *weed,
        circle(96, 150, 16, fill=WHITE, fill_opacity=0.15, stroke=WHITE, stroke_opacity=0.75, stroke_width=5),
        circle(70, 96, 10, fill=WHITE, fill_opacity=0.15, stroke=WHITE, stroke_opacity=0.75, stroke_width=4),
        circle(112, 58, 7, fill=WHITE, fill_opacity=0.15, stroke=WHITE, stroke_opacity=0.75, stroke_width=4),
        path("M360 256 L462 174 Q436 256 462 338 Z", fill=ORANGE_D, stroke=OUT, stroke_width=10,
             stroke_linejoin="round"),
        path("M180 168 Q246 84 330 178 Z", fill=ORANGE_D, stroke=OUT, stroke_width=10,
             stroke_linejoin="round"),
        path("M210 342 Q246 402 296 344 Z", fill=ORANGE_D, stroke=OUT, stroke_width=10,
             stroke_linejoin="round"),
        ellipse(236, 256, 150, 104, fill="url(#fishbody)"),
        g([ellipse(236, 336, 150, 56, fill="#ffd38a"), *scales], clip_path="url(#fishclip)"),
        ellipse(236, 256, 150, 104, fill="none", stroke=OUT, stroke_width=10),
        path("M176 196 Q146 256 176 316", fill="none", stroke="#d9561a", stroke_width=7,
             stroke_linecap="round"),
        path("M234 266 Q264 236 290 270 Q262 302 234 266 Z", fill=ORANGE_D, stroke=OUT, stroke_width=6,
             stroke_linejoin="round"),
        circle(136, 232, 24, fill=WHITE, stroke=OUT, stroke_width=6),
        circle(130, 233, 12, fill=OUT),
        circle(126, 228, 4, fill=WHITE),
        path("M90 272 Q104 282 118 272", fill="none", stroke=OUT, stroke_width=6, stroke_linecap="round"),
    ]
    return card_picture(body, defs)


def q246_key():
    defs = lin("keygold", [(0, GOLD_L), (1, "#f0a92e")])
    bow_d = ("M150 172 A84 84 0 1 1 149.9 172 Z "
             "M150 222 A34 34 0 1 0 150.1 222 Z")
    shapes = [
        path(bow_d, fill_rule="evenodd"),
        rect(214, 236, 248, 40, 12),
        rect(224, 220, 26, 72, 9),
        path("M378 270 V338 H410 V308 H428 V332 H462 V270 Z"),
    ]
    key = g([
        sticker(shapes, "url(#keygold)", 10),
        circle(150, 256, 60, fill="none", stroke=GOLD_D, stroke_width=5, stroke_opacity=0.7),
        rect(262, 243, 180, 8, 4, fill=WHITE, fill_opacity=0.55),
        path("M96 222 A66 66 0 0 1 150 186", fill="none", stroke=WHITE, stroke_opacity=0.6,
             stroke_width=8, stroke_linecap="round"),
    ], transform="rotate(-35 256 256) translate(-4 0)")
    body = [key, sparkle(400, 118, 26), sparkle(116, 408, 18), sparkle(440, 360, 12, opacity=0.7)]
    return card_picture(body, defs)


def q247_umbrella():
    apex = (256, 52)
    tips = [56, 156, 256, 356, 456]
    canopy = ("M56 250 A200 200 0 0 1 456 250 "
              "A50 30 0 0 0 356 250 A50 30 0 0 0 256 250 A50 30 0 0 0 156 250 A50 30 0 0 0 56 250 Z")

    def ctrl(x):
        return (256 + (x - 256) * 0.62, 100)

    panels = []
    for i in range(4):
        a, b = tips[i], tips[i + 1]
        ca, cb = ctrl(a), ctrl(b)
        d = (f"M{apex[0]} {apex[1]} Q{fmt(ca[0])} {ca[1]} {a} 250 L{a} 320 L{b} 320 L{b} 250 "
             f"Q{fmt(cb[0])} {cb[1]} {apex[0]} {apex[1]} Z")
        panels.append(path(d, fill=RED if i % 2 == 0 else CREAM))
    ribs = [path(f"M{apex[0]} {apex[1]} Q{fmt(ctrl(x)[0])} {ctrl(x)[1]} {x} 250", fill="none",
                 stroke=OUT, stroke_width=4, stroke_opacity=0.35) for x in tips[1:-1]]

    def drop(x, y, s=1.0):
        d = "M0 -22 C9 -9 15 0 15 7 A15 15 0 0 1 -15 7 C-15 0 -9 -9 0 -22 Z"
        return g([path(d, fill=SKY, stroke=OUT, stroke_width=4),
                  path("M-6 4 A7 7 0 0 0 -1 12", fill="none", stroke=WHITE, stroke_width=3,
                       stroke_linecap="round")],
                 transform=f"translate({x} {y}) scale({s})")

    defs = clip("canopy", path(canopy))
    body = [
        drop(92, 336), drop(424, 330, 0.85), drop(120, 444, 0.8), drop(404, 452), drop(330, 400, 0.7),
        drop(60, 120, 0.7), drop(458, 140, 0.75),
        stroke_sticker("M256 240 V414 A34 34 0 0 1 188 414", BROWN, 13, 7),
        g(panels + ribs, clip_path="url(#canopy)"),
        path(canopy, fill="none", stroke=OUT, stroke_width=10, stroke_linejoin="round"),
        line(256, 52, 256, 28, stroke=OUT, stroke_width=12, stroke_linecap="round"),
        circle(256, 26, 8, fill=GOLD, stroke=OUT, stroke_width=5),
    ]
    return card_picture(body, defs)


def q248_flag_japan():
    # The national flag: 2:3 white field, red disc centred, its diameter 3/5 of the height.
    fx, fy, fw, fh = 104, 104, 330, 220
    body = [
        rect(70, 450, 52, 18, 8, fill=STEEL_D, stroke=OUT, stroke_width=6),
        rect(88, 76, 16, 384, 8, fill=STEEL, stroke=OUT, stroke_width=7),
        circle(96, 68, 14, fill=GOLD, stroke=OUT, stroke_width=7),
        rect(fx + 8, fy + 12, fw, fh, 4, fill=NAVY, fill_opacity=0.35),
        rect(fx, fy, fw, fh, 4, fill=WHITE),
        circle(fx + fw / 2, fy + fh / 2, fh * 3 / 10, fill="#bc002d"),
        rect(fx, fy, fw, fh, 4, fill="none", stroke=OUT, stroke_width=8),
        rect(98, 116, 10, 16, 3, fill=STEEL_D, stroke=OUT, stroke_width=4),
        rect(98, 296, 10, 16, 3, fill=STEEL_D, stroke=OUT, stroke_width=4),
    ]
    return card_picture(body)


def q249_anchor():
    arm = "M130 330 A129.4 129.4 0 0 0 382 330"
    fluke_l = "M104 274 L90 352 L158 336 Z"
    fluke_r = "M408 274 L422 352 L354 336 Z"
    rope = ("M256 108 C330 110 340 200 300 236 C270 262 214 260 208 300 C202 340 250 356 282 350")
    parts_outline = g([
        path("M256 108 m-30 0 a30 30 0 1 0 60 0 a30 30 0 1 0 -60 0", fill="none", stroke_width=22 + 20),
        path("M256 140 V420", stroke_width=34 + 20),
        path("M180 172 H332", stroke_width=30 + 20),
        path(arm, fill="none", stroke_width=30 + 20),
        path(fluke_l, stroke_width=20), path(fluke_r, stroke_width=20),
        circle(256, 428, 22, stroke_width=20),
    ], fill=OUT, stroke=OUT, stroke_linecap="round", stroke_linejoin="round")
    parts_fill = g([
        path("M256 108 m-30 0 a30 30 0 1 0 60 0 a30 30 0 1 0 -60 0", fill="none", stroke_width=22),
        path("M256 140 V420", stroke_width=34),
        path("M180 172 H332", stroke_width=30),
        path(arm, fill="none", stroke_width=30),
        path(fluke_l, stroke="none"), path(fluke_r, stroke="none"),
        circle(256, 428, 22, stroke="none"),
    ], fill=STEEL, stroke=STEEL, stroke_linecap="round", stroke_linejoin="round")
    body = [
        parts_outline, parts_fill,
        line(247, 196, 247, 400, stroke=WHITE, stroke_width=6, stroke_linecap="round", stroke_opacity=0.8),
        path("M146 352 A112 112 0 0 0 250 424", fill="none", stroke=STEEL_D, stroke_width=6,
             stroke_linecap="round"),
        path("M366 352 A112 112 0 0 1 262 424", fill="none", stroke=STEEL_D, stroke_width=6,
             stroke_linecap="round"),
        stroke_sticker(rope, "#e6a25a", 10, 5),
        path(rope, fill="none", stroke="#b9773a", stroke_width=10, stroke_dasharray="3 9",
             stroke_linecap="butt"),
        sparkle(420, 110, 20), sparkle(96, 170, 14, opacity=0.7),
    ]
    return card_picture(body)


def q250_star():
    cx, cy, R = 256, 270, 196
    p = star_points(cx, cy, R, R * 0.5)
    facets = []
    for i in range(10):
        a, b = p[i], p[(i + 1) % 10]
        facets.append(polygon([(cx, cy), a, b], fill=GOLD_L if i % 2 == 0 else "#f2a81f"))
    body = [
        polygon(p, fill=OUT, stroke=OUT, stroke_width=24 + 20, stroke_linejoin="round"),
        polygon(p, fill=GOLD, stroke=GOLD, stroke_width=24, stroke_linejoin="round"),
        *facets,
        sparkle(86, 104, 24), sparkle(430, 96, 16, opacity=0.8), sparkle(440, 430, 20),
        sparkle(70, 420, 12, opacity=0.7),
    ]
    return card_picture(body)


# ---------------------------------------------------------------------------------------------
# [SECTION] Avatars (256 x 256): animal faces on coloured round badges
# ---------------------------------------------------------------------------------------------


def badge(bg, face, defs=""):
    ground = [circle(128, 128, 118, fill=bg)]
    inner = g(face, clip_path="url(#badge)")
    ring = circle(128, 128, 118, fill="none", stroke=WHITE, stroke_width=8)
    d = clip("badge", circle(128, 128, 116)) + defs
    return doc(256, 256, ground + [circle(128, 118, 96, fill=WHITE, fill_opacity=0.12), inner, ring], d)


def eyes(xl, xr, y, r=9):
    out = []
    for x in (xl, xr):
        out += [circle(x, y, r, fill=OUT), circle(x - r * 0.35, y - r * 0.4, r * 0.38, fill=WHITE)]
    return out


def blush(xl, xr, y):
    return [ellipse(x, y, 13, 8, fill=BLUSH, fill_opacity=0.7) for x in (xl, xr)]


def av_fox():
    face = [
        ellipse(128, 262, 80, 52, fill=ORANGE, stroke=OUT, stroke_width=6),
        ellipse(128, 256, 34, 30, fill="#fff4e6"),
        sticker([polygon([(50, 40), (66, 132), (112, 96)]), polygon([(206, 40), (190, 132), (144, 96)]),
                 path("M36 134 Q46 78 128 76 Q210 78 220 134 Q212 176 128 216 Q44 176 36 134 Z")],
                ORANGE, 6),
        polygon([(60, 62), (72, 118), (98, 98)], fill="#ffd6b0"),
        polygon([(196, 62), (184, 118), (158, 98)], fill="#ffd6b0"),
        path("M56 146 Q92 132 128 158 Q164 132 200 146 Q186 188 128 212 Q70 188 56 146 Z", fill="#fff4e6"),
        *eyes(96, 160, 128),
        ellipse(128, 166, 13, 9, fill=OUT),
        path("M114 184 Q128 194 142 184", fill="none", stroke=OUT, stroke_width=5, stroke_linecap="round"),
        *blush(80, 176, 160),
    ]
    return badge("#2f7fd8", face)


def av_panda():
    face = [
        ellipse(128, 262, 80, 52, fill=WHITE, stroke=OUT, stroke_width=6),
        circle(66, 74, 26, fill=OUT), circle(190, 74, 26, fill=OUT),
        circle(128, 140, 80, fill=WHITE, stroke=OUT, stroke_width=6),
        ellipse(96, 134, 20, 27, fill=OUT, transform="rotate(35 96 134)"),
        ellipse(160, 134, 20, 27, fill=OUT, transform="rotate(-35 160 134)"),
        circle(98, 130, 9, fill=WHITE), circle(99, 131, 5, fill=OUT),
        circle(158, 130, 9, fill=WHITE), circle(157, 131, 5, fill=OUT),
        path("M116 160 Q128 154 140 160 Q136 172 128 174 Q120 172 116 160 Z", fill=OUT,
             stroke=OUT, stroke_width=4, stroke_linejoin="round"),
        path("M114 184 Q121 192 128 184 Q135 192 142 184", fill="none", stroke=OUT, stroke_width=5,
             stroke_linecap="round", stroke_linejoin="round"),
        *blush(74, 182, 168),
    ]
    return badge("#ff8fb1", face)


def av_frog():
    face = [
        ellipse(128, 266, 84, 54, fill="#56c25a", stroke=OUT, stroke_width=6),
        sticker([circle(84, 92, 34), circle(172, 92, 34), ellipse(128, 150, 96, 68)], "#56c25a", 6),
        circle(84, 90, 22, fill=WHITE, stroke=OUT, stroke_width=4),
        circle(172, 90, 22, fill=WHITE, stroke=OUT, stroke_width=4),
        *eyes(86, 170, 92, 11),
        circle(116, 136, 4, fill=OUT), circle(140, 136, 4, fill=OUT),
        path("M70 160 Q128 214 186 160", fill="none", stroke=OUT, stroke_width=6, stroke_linecap="round"),
        *blush(62, 194, 158),
    ]
    return badge("#ffcf5c", face)


def av_chick():
    face = [
        sticker([ellipse(112, 62, 9, 22, transform="rotate(-25 112 62)"),
                 ellipse(128, 56, 9, 24), ellipse(144, 62, 9, 22, transform="rotate(25 144 62)")],
                "#ffc61a", 5),
        ellipse(48, 170, 22, 34, fill="#ffc61a", stroke=OUT, stroke_width=6, transform="rotate(30 48 170)"),
        ellipse(208, 170, 22, 34, fill="#ffc61a", stroke=OUT, stroke_width=6, transform="rotate(-30 208 170)"),
        circle(128, 150, 84, fill="#ffd84d", stroke=OUT, stroke_width=6),
        ellipse(128, 196, 50, 30, fill="#fff0a6"),
        *eyes(98, 158, 132, 10),
        path("M110 152 L128 142 L146 152 L128 162 Z", fill=ORANGE, stroke=OUT, stroke_width=5,
             stroke_linejoin="round"),
        path("M112 154 L128 176 L144 154 Z", fill=ORANGE_D, stroke=OUT, stroke_width=5,
             stroke_linejoin="round"),
        *blush(80, 176, 160),
    ]
    return badge("#e5566d", face)


def av_penguin():
    face = [
        ellipse(128, 270, 86, 60, fill="#263070", stroke=OUT, stroke_width=6),
        ellipse(128, 272, 50, 44, fill=WHITE),
        ellipse(128, 134, 84, 86, fill="#263070", stroke=OUT, stroke_width=6),
        g([circle(100, 142, 38), circle(156, 142, 38), ellipse(128, 170, 54, 40)], fill=WHITE),
        *eyes(104, 152, 134, 9),
        path("M112 156 L144 156 L128 178 Z", fill=ORANGE, stroke=OUT, stroke_width=5, stroke_linejoin="round"),
        *blush(78, 178, 164),
    ]
    return badge("#5cc8f5", face)


def av_rabbit():
    face = [
        ellipse(128, 268, 80, 52, fill="#fbfbff", stroke=OUT, stroke_width=6),
        ellipse(94, 76, 21, 50, fill="#fbfbff", stroke=OUT, stroke_width=6, transform="rotate(-10 94 76)"),
        ellipse(162, 76, 21, 50, fill="#fbfbff", stroke=OUT, stroke_width=6, transform="rotate(10 162 76)"),
        ellipse(94, 80, 10, 36, fill=PINK, transform="rotate(-10 94 80)"),
        ellipse(162, 80, 10, 36, fill=PINK, transform="rotate(10 162 80)"),
        ellipse(128, 158, 76, 66, fill="#fbfbff", stroke=OUT, stroke_width=6),
        *eyes(100, 156, 146, 9),
        path("M120 166 Q128 160 136 166 Q132 174 128 174 Q124 174 120 166 Z", fill="#ff6f91",
             stroke=OUT, stroke_width=3, stroke_linejoin="round"),
        rect(121, 180, 14, 14, 3, fill=WHITE, stroke=OUT, stroke_width=3),
        path("M116 180 Q128 188 140 180", fill="none", stroke=OUT, stroke_width=4, stroke_linecap="round"),
        line(60, 166, 92, 172, stroke=OUT, stroke_width=3, stroke_linecap="round"),
        line(60, 182, 92, 180, stroke=OUT, stroke_width=3, stroke_linecap="round"),
        line(196, 166, 164, 172, stroke=OUT, stroke_width=3, stroke_linecap="round"),
        line(196, 182, 164, 180, stroke=OUT, stroke_width=3, stroke_linecap="round"),
        *blush(80, 176, 172),
    ]
    return badge("#2fbf71", face)


def av_octopus():
    purple = "#b36bff"
    arms = []
    for x, bend in ((66, -1), (98, 1), (128, -1), (158, 1), (190, -1)):
        arms.append(f"M{x} 150 Q{x + 22 * bend} 200 {x - 6 * bend} 236")
    face = [
        g([path(d, fill="none", stroke=OUT, stroke_width=24 + 12, stroke_linecap="round") for d in arms]),
        g([path(d, fill="none", stroke=purple, stroke_width=24, stroke_linecap="round") for d in arms]),
        ellipse(128, 118, 78, 76, fill=purple, stroke=OUT, stroke_width=6),
        circle(92, 76, 10, fill="#d4a6ff"), circle(162, 70, 7, fill="#d4a6ff"), circle(138, 56, 5, fill="#d4a6ff"),
        circle(100, 126, 17, fill=WHITE, stroke=OUT, stroke_width=4),
        circle(156, 126, 17, fill=WHITE, stroke=OUT, stroke_width=4),
        *eyes(102, 154, 128, 9),
        path("M110 160 Q128 176 146 160", fill="none", stroke=OUT, stroke_width=5, stroke_linecap="round"),
        *blush(76, 180, 156),
    ]
    return badge("#ff9a3d", face)


# ---------------------------------------------------------------------------------------------
# [SECTION] Language flags (240 x 160)
# ---------------------------------------------------------------------------------------------


def flag_uk():
    # Drawn in a 45 x 30 field (the flag's 1:2 construction widths kept relative to the
    # height, in a 2:3 field): St Andrew's white saltire 6 wide, St Patrick's red saltire 2
    # wide and counterchanged (the broad white above the red at the hoist top), St George's
    # cross 6 wide with a white border of 2.
    W, H = 45.0, 30.0
    blue, red = "#012169", "#C8102E"
    d1 = (W / math.hypot(W, H), H / math.hypot(W, H))       # top-left to bottom-right
    n1 = (-d1[1], d1[0])                                     # its normal, pointing down-left
    d2 = (d1[0], -d1[1])                                     # bottom-left to top-right
    n2 = (d1[1], d1[0])                                      # its normal, pointing down-right

    def band(p, q, n, sign):
        ox, oy = sign * n[0], sign * n[1]
        return line(p[0] + ox, p[1] + oy, q[0] + ox, q[1] + oy, stroke=red, stroke_width=2)

    cx, cy = W / 2, H / 2
    quads = [
        ("tl", (0, 0, cx, cy), band((0, 0), (W, H), n1, +1)),
        ("br", (cx, cy, cx, cy), band((0, 0), (W, H), n1, -1)),
        ("tr", (cx, 0, cx, cy), band((0, H), (W, 0), n2, -1)),
        ("bl", (0, cy, cx, cy), band((0, H), (W, 0), n2, +1)),
    ]
    defs = "".join(clip(f"q{name}", rect(*r)) for name, r, _ in quads)
    body = [
        rect(0, 0, W, H, fill=blue),
        line(0, 0, W, H, stroke=WHITE, stroke_width=6),
        line(0, H, W, 0, stroke=WHITE, stroke_width=6),
        *[g([b], clip_path=f"url(#q{name})") for name, _, b in quads],
        rect(0, cy - 5, W, 10, fill=WHITE), rect(cx - 5, 0, 10, H, fill=WHITE),
        rect(0, cy - 3, W, 6, fill=red), rect(cx - 3, 0, 6, H, fill=red),
    ]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160" viewBox="0 0 45 30">'
            f"<defs>{defs}</defs>{''.join(body)}</svg>\n")


def flag_spain():
    # The civil flag: red, yellow (twice as tall), red.
    body = [rect(0, 0, 240, 160, fill="#AA151B"), rect(0, 40, 240, 80, fill="#F1BF00")]
    return doc(240, 160, body)


def flag_france():
    body = [rect(0, 0, 80, 160, fill="#0055A4"), rect(80, 0, 80, 160, fill=WHITE),
            rect(160, 0, 80, 160, fill="#EF4135")]
    return doc(240, 160, body)


def flag_turkey():
    # Construction from the flag's height G: length 1.5 G; outer crescent circle of diameter
    # G/2 centred G/2 from the hoist; inner circle of diameter 0.4 G, its centre G/16 further
    # towards the fly; the star's circle (diameter G/4) starts G/3 beyond the hoist-side edge
    # of the inner circle; the star has one point towards the hoist.
    G = 160.0
    cy = G / 2
    cx_out, r_out = G / 2, G / 4
    cx_in, r_in = cx_out + G / 16, 0.4 * G / 2
    star_r = G / 8
    star_cx = (cx_in - r_in) + G / 3 + star_r
    d = cx_in - cx_out
    xi = (d * d + r_out * r_out - r_in * r_in) / (2 * d)
    yi = math.sqrt(r_out * r_out - xi * xi)
    px = cx_out + xi
    crescent = (f"M{px:.3f} {cy - yi:.3f} A{r_out} {r_out} 0 1 0 {px:.3f} {cy + yi:.3f} "
                f"A{r_in} {r_in} 0 1 1 {px:.3f} {cy - yi:.3f} Z")
    inner_star = star_r * math.cos(math.radians(72)) / math.cos(math.radians(36))
    star = star_points(star_cx, cy, star_r, inner_star, rot=180.0)
    body = [rect(0, 0, 1.5 * G, G, fill="#E30A17"), path(crescent, fill=WHITE),
            polygon(star, fill=WHITE)]
    return doc(240, 160, body)


# ---------------------------------------------------------------------------------------------
# [SECTION] UI: buttons, panel, background
# ---------------------------------------------------------------------------------------------


def button(w, h, top, bottom, edge, lip, stroke_w=5, r=30):
    defs = lin("face", [(0, top), (1, bottom)])
    fh = h - 14
    body = [
        rect(4, 10, w - 8, fh, r, fill=lip),
        rect(4, 4, w - 8, fh, r, fill="url(#face)", stroke=edge, stroke_width=stroke_w),
        rect(18, 12, w - 36, fh / 2 - 8, r - 12, fill=WHITE, fill_opacity=0.12),
    ]
    return doc(w, h, body, defs)


def ui_button_normal():
    return button(600, 110, "#434cc0", "#2b3190", WHITE, "#161b55")


def ui_button_right():
    return button(600, 110, "#3fd383", "#1f9e58", "#dfffea", "#10643a")


def ui_button_wrong():
    return button(600, 110, "#f4666b", "#c7333a", "#ffe3e3", "#7c1b20")


def ui_button_menu():
    return button(480, 110, "#6a5ce8", "#3f36b0", GOLD, "#211a6e")


def ui_panel():
    defs = lin("panel", [(0, "#262d6e", 0.92), (1, "#151a45", 0.88)])
    body = [
        rect(4, 4, 632, 892, 40, fill="url(#panel)", stroke=GOLD, stroke_width=4, stroke_opacity=0.9),
        rect(16, 16, 608, 868, 30, fill="none", stroke=WHITE, stroke_opacity=0.08, stroke_width=2),
        rect(40, 24, 560, 10, 5, fill=WHITE, fill_opacity=0.06),
    ]
    return doc(640, 900, body, defs)


def ui_background():
    defs = (lin("bg", [(0, "#232a6e"), (0.55, "#161b4a"), (1, "#0e1230")])
            + rad("glowA", [(0, "#5a63d8", 0.35), (1, "#5a63d8", 0)])
            + rad("glowB", [(0, GOLD, 0.12), (1, GOLD, 0)])
            + '<pattern id="dots" width="90" height="90" patternUnits="userSpaceOnUse">'
            + circle(22, 22, 7, fill="none", stroke=WHITE, stroke_opacity=0.05, stroke_width=2)
            + polygon([(67, 59), (75, 67), (67, 75), (59, 67)], fill=WHITE, fill_opacity=0.04)
            + "</pattern>")
    body = [
        rect(0, 0, 720, 1280, fill="url(#bg)"),
        rect(0, 0, 720, 1280, fill="url(#dots)"),
        circle(120, 180, 420, fill="url(#glowA)"),
        circle(640, 1120, 380, fill="url(#glowB)"),
    ]
    # A fixed scatter of faint twinkles (a small linear congruential sequence keeps it the
    # same on every run).
    seed = 12345
    for _ in range(28):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x = seed % 720
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        y = seed % 1280
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        r = 4 + seed % 8
        body.append(sparkle(x, y, r, opacity=0.10 + (seed % 10) / 100))
    return doc(720, 1280, body, defs)


# ---------------------------------------------------------------------------------------------
# [SECTION] UI icons (128 x 128, transparent)
# ---------------------------------------------------------------------------------------------
HEART = "M64 110 C22 82 8 60 13 40 C19 18 47 12 64 36 C81 12 109 18 115 40 C120 60 106 82 64 110 Z"


def icon(body, defs=""):
    return doc(128, 128, body, defs)


def ui_heart_full():
    defs = lin("heart", [(0, "#ff6b70"), (1, "#d7343b")])
    return icon([path(HEART, fill="url(#heart)", stroke=OUT, stroke_width=6, stroke_linejoin="round"),
                 path("M30 40 C32 30 42 26 50 30", fill="none", stroke=WHITE, stroke_opacity=0.75,
                      stroke_width=7, stroke_linecap="round")], defs)


def ui_heart_empty():
    return icon([path(HEART, fill=WHITE, fill_opacity=0.10, stroke=OUT, stroke_width=14,
                      stroke_linejoin="round"),
                 path(HEART, fill="none", stroke="#9aa1d8", stroke_width=6, stroke_linejoin="round")])


def gold_badge(glyph):
    defs = lin("gb", [(0, GOLD_L), (1, "#eea226")])
    body = [circle(64, 64, 56, fill="url(#gb)", stroke=OUT, stroke_width=6),
            circle(64, 64, 46, fill="none", stroke=GOLD_D, stroke_width=3, stroke_opacity=0.7)]
    return icon(body + glyph, defs)


def ui_joker_skip():
    chevrons = "M38 42 L58 64 L38 86 M66 42 L86 64 L66 86"
    return gold_badge([path(chevrons, fill="none", stroke=OUT, stroke_width=12, stroke_linecap="round",
                            stroke_linejoin="round")])


def ui_joker_fifty():
    return gold_badge([text(64, 64, "50:50", 25, OUT, letter_spacing=-1)])


def ui_joker_time():
    glass = "M46 38 H82 C82 54 68 58 68 64 C68 70 82 74 82 90 H46 C46 74 60 70 60 64 C60 58 46 54 46 38 Z"
    return gold_badge([
        path(glass, fill=WHITE, fill_opacity=0.9, stroke=OUT, stroke_width=5, stroke_linejoin="round"),
        path("M52 84 C56 76 62 74 64 70 C66 74 72 76 76 84 Z", fill=GOLD_D),
        path("M54 46 H74 C72 52 66 55 64 58 C62 55 56 52 54 46 Z", fill=GOLD_D),
        rect(40, 30, 48, 9, 4, fill=OUT), rect(40, 89, 48, 9, 4, fill=OUT),
    ])


def round_button(glyph, top="#5a63d8", bottom="#3a41a8"):
    defs = lin("rb", [(0, top), (1, bottom)])
    body = [circle(64, 64, 56, fill="url(#rb)", stroke=WHITE, stroke_width=6),
            path("M30 48 A38 38 0 0 1 80 22", fill="none", stroke=WHITE, stroke_opacity=0.25,
                 stroke_width=6, stroke_linecap="round")]
    return icon(body + glyph, defs)


def ui_icon_play():
    return round_button([path("M52 40 L92 64 L52 88 Z", fill=WHITE, stroke=WHITE, stroke_width=8,
                              stroke_linejoin="round")], "#3fd383", "#1f9e58")


def ui_icon_download():
    return round_button([
        path("M64 32 V74 M46 58 L64 76 L82 58", fill="none", stroke=WHITE, stroke_width=10,
             stroke_linecap="round", stroke_linejoin="round"),
        path("M38 82 V92 H90 V82", fill="none", stroke=WHITE, stroke_width=9, stroke_linecap="round",
             stroke_linejoin="round"),
    ], "#62c9f5", "#2b8fd6")


def ui_lock():
    defs = lin("lk", [(0, GOLD_L), (1, "#eea226")])
    return icon([
        stroke_sticker("M40 62 V46 A24 24 0 0 1 88 46 V62", STEEL, 12, 6),
        rect(26, 58, 76, 58, 14, fill="url(#lk)", stroke=OUT, stroke_width=6),
        circle(64, 82, 9, fill=OUT),
        path("M60 84 L57 100 H71 L68 84 Z", fill=OUT),
        rect(34, 64, 60, 6, 3, fill=WHITE, fill_opacity=0.4),
    ], defs)


def ui_coin():
    defs = lin("cn", [(0, GOLD_L), (1, "#eea226")])
    return icon([
        circle(64, 64, 56, fill="url(#cn)", stroke=OUT, stroke_width=6),
        circle(64, 64, 43, fill="none", stroke=GOLD_D, stroke_width=4),
        polygon(star_points(64, 66, 28, 13), fill=GOLD_L, stroke=GOLD_D, stroke_width=4,
                stroke_linejoin="round"),
        path("M28 46 A40 40 0 0 1 52 24", fill="none", stroke=WHITE, stroke_opacity=0.6, stroke_width=6,
             stroke_linecap="round"),
    ], defs)


SPEAKER = "M30 52 H46 L66 36 V92 L46 76 H30 Z"


def ui_sound_on():
    return round_button([
        path(SPEAKER, fill=WHITE, stroke=WHITE, stroke_width=5, stroke_linejoin="round"),
        path("M76 50 A18 18 0 0 1 76 78", fill="none", stroke=WHITE, stroke_width=7, stroke_linecap="round"),
        path("M84 38 A32 32 0 0 1 84 90", fill="none", stroke=WHITE, stroke_width=7, stroke_linecap="round"),
    ])


def ui_sound_off():
    return round_button([
        path(SPEAKER, fill=WHITE, stroke=WHITE, stroke_width=5, stroke_linejoin="round"),
        path("M76 52 L98 76 M98 52 L76 76", fill="none", stroke="#ff6b70", stroke_width=9,
             stroke_linecap="round"),
    ])


def ui_settings():
    teeth = [rect(57, 22, 14, 20, 4, fill=WHITE, transform=f"rotate({a} 64 64)") for a in range(0, 360, 45)]
    return round_button(teeth + [circle(64, 64, 28, fill=WHITE), circle(64, 64, 11, fill="#4850c0")])


def ui_arrow_left():
    return round_button([path("M86 64 H44 M64 42 L42 64 L64 86", fill="none", stroke=WHITE, stroke_width=12,
                              stroke_linecap="round", stroke_linejoin="round")])


def ui_arrow_right():
    return round_button([path("M42 64 H84 M64 42 L86 64 L64 86", fill="none", stroke=WHITE, stroke_width=12,
                              stroke_linecap="round", stroke_linejoin="round")])


def ui_back():
    return round_button([path("M44 52 H72 A20 20 0 0 1 72 92 H52 M58 36 L42 52 L58 68", fill="none",
                              stroke=WHITE, stroke_width=11, stroke_linecap="round", stroke_linejoin="round")])


def ui_trophy():
    defs = lin("tr", [(0, GOLD_L), (1, "#eea226")])
    return icon([
        stroke_sticker("M38 38 H24 C22 58 32 66 44 68 M90 38 H104 C106 58 96 66 84 68", GOLD, 7, 5),
        path("M36 22 H92 V48 A28 28 0 0 1 36 48 Z", fill="url(#tr)", stroke=OUT, stroke_width=6,
             stroke_linejoin="round"),
        rect(57, 74, 14, 18, fill=GOLD_D, stroke=OUT, stroke_width=5),
        rect(40, 90, 48, 14, 5, fill="url(#tr)", stroke=OUT, stroke_width=6),
        rect(32, 102, 64, 14, 5, fill=INDIGO_L, stroke=OUT, stroke_width=6),
        polygon(star_points(64, 46, 13, 6), fill=WHITE, fill_opacity=0.85),
        rect(44, 28, 8, 22, 4, fill=WHITE, fill_opacity=0.45),
    ], defs)


def mark_badge(glyph, top, bottom):
    defs = lin("mk", [(0, top), (1, bottom)])
    return icon([circle(64, 64, 56, fill="url(#mk)", stroke=WHITE, stroke_width=6)]
                + [path(glyph, fill="none", stroke=OUT, stroke_width=22, stroke_linecap="round",
                        stroke_linejoin="round"),
                   path(glyph, fill="none", stroke=WHITE, stroke_width=13, stroke_linecap="round",
                        stroke_linejoin="round")], defs)


# The marks that say right and wrong by shape as well as by colour: a tick and a cross.
def ui_mark_right():
    return mark_badge("M36 66 L56 86 L94 44", "#3fd383", "#1f9e58")


def ui_mark_wrong():
    return mark_badge("M42 42 L86 86 M86 42 L42 86", "#f4666b", "#c7333a")


def ui_letter_tile():
    defs = lin("lt", [(0, "#6a5ce8"), (1, "#463bbd")])
    return doc(96, 96, [
        rect(4, 10, 88, 82, 18, fill="#231c78"),
        rect(4, 4, 88, 82, 18, fill="url(#lt)", stroke=GOLD, stroke_width=3),
        rect(12, 10, 72, 28, 12, fill=WHITE, fill_opacity=0.12),
    ], defs)


def ui_letter_slot():
    return doc(96, 96, [
        rect(5, 5, 86, 86, 16, fill="#0c1030", fill_opacity=0.78, stroke="#8a90d8", stroke_width=3),
        line(28, 78, 68, 78, stroke=GOLD, stroke_width=4, stroke_linecap="round", stroke_opacity=0.8),
    ])


def ui_app_icon():
    defs = (lin("ai", [(0, "#3a42a8"), (1, "#141a3a")])
            + rad("aig", [(0, GOLD, 0.28), (1, GOLD, 0)])
            + lin("quill", [(0, WHITE), (1, "#d6dbff")], x1=0, y1=0, x2=0, y2=1))
    qmark = "M170 196 A88 88 0 1 1 298 272 C266 292 256 306 256 344"
    feather = ("M0 0 C70 -34 230 -84 380 -22 C400 -14 400 0 380 6 C250 44 90 42 0 0 Z")
    notches = "M150 -44 L176 -20 M250 -58 L268 -24 M200 32 L222 8 M300 28 L310 0"
    quill = g([
        path(feather, fill="url(#quill)", stroke=OUT, stroke_width=9, stroke_linejoin="round"),
        path(notches, fill="none", stroke=OUT, stroke_width=6, stroke_linecap="round"),
        path("M-40 6 L0 0 L390 -8", fill="none", stroke=OUT, stroke_width=9, stroke_linecap="round"),
        path("M20 -1 L380 -8", fill="none", stroke="#b9c0f0", stroke_width=4, stroke_linecap="round"),
        path("M-70 12 L-30 -4 L-30 16 Z", fill=GOLD, stroke=OUT, stroke_width=6, stroke_linejoin="round"),
    ], transform="translate(148 392) rotate(-48)")
    body = [
        rect(0, 0, 512, 512, 112, fill="url(#ai)"),
        circle(256, 240, 230, fill="url(#aig)"),
        path(qmark, fill="none", stroke=GOLD_D, stroke_width=62, stroke_linecap="round", transform="translate(0 8)"),
        circle(256, 430, 36, fill=GOLD_D),
        path(qmark, fill="none", stroke=GOLD, stroke_width=62, stroke_linecap="round"),
        circle(256, 422, 36, fill=GOLD),
        path("M182 176 A76 76 0 0 1 240 122", fill="none", stroke=GOLD_L, stroke_width=14, stroke_linecap="round"),
        quill,
        sparkle(410, 110, 22), sparkle(96, 300, 14, opacity=0.7), sparkle(420, 420, 16, opacity=0.8),
    ]
    return doc(512, 512, body, defs)


# ---------------------------------------------------------------------------------------------
# [SECTION] Other-games catalogue pictures (256 x 256)
# ---------------------------------------------------------------------------------------------


def app_tile(top, bottom, body, defs=""):
    d = lin("app", [(0, top), (1, bottom)]) + defs
    return doc(256, 256, [rect(4, 4, 248, 248, 56, fill="url(#app)", stroke=WHITE, stroke_opacity=0.25,
                               stroke_width=4)] + body, d)


def letter_tile(x, y, ch, size=48, fill=CREAM, ink=OUT):
    return g([rect(x, y + 4, size, size, 10, fill="#000000", fill_opacity=0.25),
              rect(x, y, size, size, 10, fill=fill, stroke=OUT, stroke_width=4),
              text(x + size / 2, y + size / 2, ch, size * 0.58, ink)])


def img_word_puzzle():
    s, gap = 48, 6
    x0 = (256 - (4 * s + 3 * gap)) / 2
    tiles = []
    for i, ch in enumerate("WORD"):
        tiles.append(letter_tile(x0 + i * (s + gap), 104, ch, s, GOLD_L if ch == "O" else CREAM))
    col = x0 + (s + gap)
    tiles.append(letter_tile(col, 104 - (s + gap), "B", s))
    tiles.append(letter_tile(col, 104 + (s + gap), "X", s))
    return app_tile("#7b5cf0", "#4330b8", tiles + [sparkle(204, 60, 16), sparkle(200, 200, 10, opacity=0.7)])


def img_memory():
    defs = ('<pattern id="diam" width="16" height="16" patternUnits="userSpaceOnUse">'
            + polygon([(8, 2), (14, 8), (8, 14), (2, 8)], fill=GOLD, fill_opacity=0.55) + "</pattern>")
    back = g([rect(-38, -54, 76, 108, 12, fill=INDIGO, stroke=OUT, stroke_width=5),
              rect(-30, -46, 60, 92, 8, fill="url(#diam)", stroke=GOLD, stroke_width=3),
              circle(0, 0, 17, fill=INDIGO, stroke=GOLD, stroke_width=3),
              text(0, 0, "?", 24, GOLD)],
             transform="translate(96 132) rotate(-12)")
    front = g([rect(-38, -54, 76, 108, 12, fill=WHITE, stroke=OUT, stroke_width=5),
               path("M0 26 C-22 12 -28 2 -26 -8 C-23 -20 -8 -22 0 -10 C8 -22 23 -20 26 -8 C28 2 22 12 0 26 Z",
                    fill=RED, stroke=OUT, stroke_width=4, stroke_linejoin="round")],
              transform="translate(160 128) rotate(10)")
    return app_tile("#2fd0bd", "#0f7f74", [back, front, sparkle(206, 58, 14), sparkle(52, 210, 10, opacity=0.7)],
                    defs)


def img_number_puzzle():
    s, gap = 50, 6
    x0 = (256 - (3 * s + 2 * gap)) / 2
    body = [rect(x0 - 10, x0 - 10, 3 * s + 2 * gap + 20, 3 * s + 2 * gap + 20, 18, fill=NAVY2,
                 stroke=OUT, stroke_width=5)]
    for n in range(1, 9):
        r, c = divmod(n - 1, 3)
        body.append(letter_tile(x0 + c * (s + gap), x0 + r * (s + gap), str(n), s,
                                GOLD_L if n == 8 else CREAM))
    return app_tile("#ffa34d", "#e0601c", body)


# ---------------------------------------------------------------------------------------------
# [SECTION] What goes where
# ---------------------------------------------------------------------------------------------
ASSETS = [
    ("assets/Resimler/241", 512, 512, q241_lighthouse),
    ("assets/Resimler/242", 512, 512, q242_windmill),
    ("assets/Resimler/243", 512, 512, q243_pyramid),
    ("assets/Resimler/244", 512, 512, q244_owl),
    ("assets/Resimler/245", 512, 512, q245_fish),
    ("assets/Resimler/246", 512, 512, q246_key),
    ("assets/Resimler/247", 512, 512, q247_umbrella),
    ("assets/Resimler/248", 512, 512, q248_flag_japan),
    ("assets/Resimler/249", 512, 512, q249_anchor),
    ("assets/Resimler/250", 512, 512, q250_star),
    ("assets/Dokumanlar/1", 256, 256, av_fox),
    ("assets/Dokumanlar/2", 256, 256, av_panda),
    ("assets/Dokumanlar/3", 256, 256, av_frog),
    ("assets/Dokumanlar/4", 256, 256, av_chick),
    ("assets/Dokumanlar/5", 256, 256, av_penguin),
    ("assets/Dokumanlar/6", 256, 256, av_rabbit),
    ("assets/Dokumanlar/7", 256, 256, av_octopus),
    ("assets/Bayraklar/1", 240, 160, flag_uk),
    ("assets/Bayraklar/2", 240, 160, flag_spain),
    ("assets/Bayraklar/3", 240, 160, flag_france),
    ("assets/Bayraklar/4", 240, 160, flag_turkey),
    ("assets/ui/button_normal", 600, 110, ui_button_normal),
    ("assets/ui/button_right", 600, 110, ui_button_right),
    ("assets/ui/button_wrong", 600, 110, ui_button_wrong),
    ("assets/ui/button_menu", 480, 110, ui_button_menu),
    ("assets/ui/panel", 640, 900, ui_panel),
    ("assets/ui/background", 720, 1280, ui_background),
    ("assets/ui/heart_full", 128, 128, ui_heart_full),
    ("assets/ui/heart_empty", 128, 128, ui_heart_empty),
    ("assets/ui/joker_skip", 128, 128, ui_joker_skip),
    ("assets/ui/joker_fifty", 128, 128, ui_joker_fifty),
    ("assets/ui/joker_time", 128, 128, ui_joker_time),
    ("assets/ui/icon_play", 128, 128, ui_icon_play),
    ("assets/ui/icon_download", 128, 128, ui_icon_download),
    ("assets/ui/lock", 128, 128, ui_lock),
    ("assets/ui/coin", 128, 128, ui_coin),
    ("assets/ui/sound_on", 128, 128, ui_sound_on),
    ("assets/ui/sound_off", 128, 128, ui_sound_off),
    ("assets/ui/settings", 128, 128, ui_settings),
    ("assets/ui/arrow_left", 128, 128, ui_arrow_left),
    ("assets/ui/arrow_right", 128, 128, ui_arrow_right),
    ("assets/ui/back", 128, 128, ui_back),
    ("assets/ui/trophy", 128, 128, ui_trophy),
    ("assets/ui/mark_right", 128, 128, ui_mark_right),
    ("assets/ui/mark_wrong", 128, 128, ui_mark_wrong),
    ("assets/ui/letter_tile", 96, 96, ui_letter_tile),
    ("assets/ui/letter_slot", 96, 96, ui_letter_slot),
    ("assets/ui/app_icon", 512, 512, ui_app_icon),
    ("server/public/img/1", 256, 256, img_word_puzzle),
    ("server/public/img/2", 256, 256, img_memory),
    ("server/public/img/3", 256, 256, img_number_puzzle),
]


def main():
    renderer = shutil.which("rsvg-convert")
    if renderer is None:
        sys.exit("rsvg-convert not found: install librsvg2-bin (scripts/deps lists it)")
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(os.path.join(here, "..", ".."))
    wanted = sys.argv[1:]
    for rel, w, h, make in ASSETS:
        if wanted and not any(s in rel or s in make.__name__ for s in wanted):
            continue
        svg_path = os.path.join(here, "svg", rel + ".svg")
        png_path = os.path.join(root, rel + ".png")
        os.makedirs(os.path.dirname(svg_path), exist_ok=True)
        os.makedirs(os.path.dirname(png_path), exist_ok=True)
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(make())
        subprocess.run([renderer, "-w", str(w), "-h", str(h), "-f", "png", "-o", png_path, svg_path],
                       check=True)
        print(f"{rel}.png  {w}x{h}")


if __name__ == "__main__":
    main()
