#!/usr/bin/python3
"""Fonts of the web game cut down to the characters its texts use.

The web game carries its fonts in its data, and the full DejaVu faces are most of it, so
the build keeps only the glyphs the game can show: every character of the built-in texts
(assets/Data: the UI text table, the questions, the level table), their upper and lower
case in each of the four languages (the picture mode shows its answers upper-cased, with
Turkish dotted and dotless i), the characters of the game's own string literals (scores,
"A) ", names made up on the device), printable ASCII, and the Latin letters of player and
catalogue names that the server sends (Latin-1 and Latin Extended-A, where the face has them).

After cutting, every character the texts need is looked up in each subset's character map;
one that is missing (a new text in a script the face lacks, or a cut that dropped it) fails
the run with the characters and where they come from. Needs python3-fonttools.

    python3 tools/web/subset_fonts.py --out DIR [--assets assets] [--fonts F.ttf ...]
    python3 tools/web/subset_fonts.py --check-only   # needs no output folder
"""
import argparse
import json
import logging
import os
import re
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont

# The subsetter names each table it drops; only its failures matter here.
logging.getLogger("fontTools").setLevel(logging.ERROR)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
]
# The game's folders whose string literals reach the screen.
SOURCE_FOLDERS = ["app", "duel", "modes", "progress", "questions", "scenes", "services", "shell"]
# Characters that are layout, not glyphs.
LAYOUT = {"\n", "\r", "\t"}
# Letters of names from the server: kept where the face has them, never required.
NAME_RANGES = [(0x00A0, 0x00FF), (0x0100, 0x017F)]


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)


def cased(text):
    """`text` with its upper and lower case in the four languages."""
    forms = {text, text.upper(), text.lower()}
    # Turkish: i upper-cases to İ and ı to I; I lower-cases to ı and İ to i.
    turkish_upper = text.replace("i", "İ").replace("ı", "I").upper()
    turkish_lower = text.replace("I", "ı").replace("İ", "i").lower()
    return "".join(forms) + turkish_upper + turkish_lower


UNIVERSAL_NAME = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


def universal_names(literal):
    """A C++ string literal's text with its universal character names (a mark written as
    "\\u2713") read as the characters they name, which the compiled game draws."""
    return UNIVERSAL_NAME.sub(lambda m: chr(int(m.group(1) or m.group(2), 16)), literal)


def needed_characters(assets, source_root):
    """{character: first place it was seen} of everything the fonts must draw."""
    needed = {}

    def add(text, where):
        for ch in text:
            if ch not in LAYOUT and ch not in needed:
                needed[ch] = where

    data = os.path.join(assets, "Data")
    for name in sorted(os.listdir(data)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(data, name), encoding="utf-8") as f:
            for text in strings_of(json.load(f)):
                add(cased(text), "Data/" + name)
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for folder in SOURCE_FOLDERS:
        base = os.path.join(source_root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    for match in literal.finditer(f.read()):
                        text = universal_names(match.group(1))
                        if any(ord(ch) > 127 for ch in text):
                            add(cased(text), os.path.relpath(path, source_root))
    add("".join(chr(c) for c in range(0x20, 0x7F)), "printable ASCII")
    return needed


def optional_characters(font_path):
    cmap = TTFont(font_path).getBestCmap()
    return {chr(c) for lo, hi in NAME_RANGES for c in range(lo, hi + 1) if c in cmap}


def cut(font_path, characters, out_path):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    # The faces' hinting programs are a third of their size and a phone's screen, at two or
    # three pixels per canvas unit, draws the outlines as well without them.
    options.hinting = False
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in characters])
    subsetter.subset(font)
    subset.save_font(font, out_path, options)


def missing(font_path, needed):
    cmap = TTFont(font_path).getBestCmap()
    return {ch: where for ch, where in needed.items() if ord(ch) not in cmap}


def describe(absent):
    lines = []
    for ch, where in sorted(absent.items()):
        lines.append("  U+%04X %r (first in %s)" % (ord(ch), ch, where))
    return "\n".join(lines)


def run(assets, source_root, fonts, out):
    needed = needed_characters(assets, source_root)
    failed = False
    os.makedirs(out, exist_ok=True)
    for font in fonts:
        target = os.path.join(out, os.path.basename(font))
        cut(font, set(needed) | optional_characters(font), target)
        absent = missing(target, needed)
        if absent:
            failed = True
            print("%s: the subset lacks %d characters the texts need:\n%s"
                  % (os.path.basename(font), len(absent), describe(absent)), file=sys.stderr)
        else:
            print("%s: %d -> %d bytes, %d characters needed"
                  % (os.path.basename(font), os.path.getsize(font), os.path.getsize(target), len(needed)))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", help="folder for the subset fonts (same file names)")
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--sources", default=ROOT, help="repository root whose game folders are scanned")
    parser.add_argument("--fonts", nargs="+", default=DEFAULT_FONTS)
    parser.add_argument("--check-only", action="store_true", help="cut into a temporary folder and check")
    args = parser.parse_args()
    if args.check_only:
        with tempfile.TemporaryDirectory() as out:
            return run(args.assets, args.sources, args.fonts, out)
    if not args.out:
        parser.error("--out is needed unless --check-only")
    return run(args.assets, args.sources, args.fonts, args.out)


if __name__ == "__main__":
    sys.exit(main())
