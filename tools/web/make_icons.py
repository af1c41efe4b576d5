#!/usr/bin/python3
"""The web game's home-screen icons, drawn from the game's own icon (tools/art).

Phones ask a web app for a 192 and a 512 pixel icon, and for a "maskable" one that they
cut to their own shape (circle, squircle): its art must stay inside the middle 80 %, on a
ground that fills the whole square. The plain icons are the game's icon as it is (rounded,
transparent corners); the maskable one and the 180 pixel touch icon (which some phones
round themselves) are the same art on its own gradient, full bleed, shrunk into the safe
zone. Rendering is by rsvg-convert (librsvg2-bin), as for every other picture of the game.

    tools/web/make_icons.py OUT_DIR      # writes the PNGs named in ICONS
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ICON_SVG = os.path.join(ROOT, "tools", "art", "svg", "assets", "ui", "app_icon.svg")
SVG = "http://www.w3.org/2000/svg"
# The art's share of a maskable icon: its farthest parts (the sparkles) stay inside the
# safe circle (80 % of the side).
SAFE_SCALE = 0.72

# (file name, size, full bleed). The 32 pixel one is the page's own (a browser tab's): the page
# asks for it while the game itself downloads, so it is kept small.
ICONS = [
    ("icon-32.png", 32, False),
    ("icon-192.png", 192, False),
    ("icon-512.png", 512, False),
    ("icon-maskable-512.png", 512, True),
    ("apple-touch-icon.png", 180, True),
]


def full_bleed(svg_text):
    """The icon's art shrunk into the safe zone over its own ground, square-cornered."""
    ET.register_namespace("", SVG)
    root = ET.fromstring(svg_text)
    children = list(root)
    ground = next(c for c in children if c.tag == "{%s}rect" % SVG)
    for child in children:
        if child.tag != "{%s}defs" % SVG:
            root.remove(child)
    square = ET.SubElement(root, "{%s}rect" % SVG, dict(ground.attrib))
    square.attrib.pop("rx", None)
    size = float(root.get("width"))
    shift = size * (1 - SAFE_SCALE) / 2
    art = ET.SubElement(root, "{%s}g" % SVG, {"transform": "translate(%g %g) scale(%g)" % (shift, shift, SAFE_SCALE)})
    for child in children:
        if child.tag != "{%s}defs" % SVG and child is not ground:
            art.append(child)
    return ET.tostring(root, encoding="unicode")


def render(svg_text, size, out_path):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        source = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out_path, source], check=True)
    finally:
        os.unlink(source)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(ICON_SVG, encoding="utf-8") as f:
        plain = f.read()
    bled = full_bleed(plain)
    for name, size, bleed in ICONS:
        render(bled if bleed else plain, size, os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
