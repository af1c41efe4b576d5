#!/usr/bin/python3
"""The web game's assets, split by when the game needs them and made compact.

The browser downloads the game before its first screen shows, so the data it downloads
first holds only what the first screens draw: the texts and question sets (the question
bank is full before the first frame), the settings, the interface pictures and the flags,
and the fonts cut to the texts' characters (subset_fonts.py). The pictures of the picture
mode, the duel's avatars and the sound effects go in a second package that the page
fetches right after the first frame (tools/web/make_site.py --later). Pictures are reduced
to a palette by pngquant (quality 85 to 100, kept as they are when that is not smaller),
which halves them with no difference a player sees on a phone.

    tools/web/pack_assets.py --out DIR [--assets assets]
writes DIR/first (packed into the game's own data at /assets), DIR/later (the second
package, also at /assets) and DIR/fonts (at the system font folder the game reads).
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import subset_fonts  # noqa: E402

ROOT = subset_fonts.ROOT
# Folders of assets/ that no first screen draws; every other file goes first, so that a new
# folder is never missing from the start.
LATER = {"Resimler", "Dokumanlar", "Sesler"}


def compact_png(source, target):
    """pngquant's palette form of `source` at `target`, or a copy where it would not be smaller."""
    result = subprocess.run(["pngquant", "--quality=85-100", "--speed", "3", "--strip", "--skip-if-larger",
                             "--force", "--output", target, source], capture_output=True)
    # 98: larger than the original; 99: below the quality floor. Either way the original stands.
    if result.returncode in (98, 99) or not os.path.exists(target):
        shutil.copyfile(source, target)
    elif result.returncode != 0:
        sys.exit("pack_assets: pngquant failed on %s: %s" % (source, result.stderr.decode(errors="replace")))


def pack(assets, out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    sizes = {"first": [0, 0], "later": [0, 0]}
    for dirpath, _, files in os.walk(assets):
        relative = os.path.relpath(dirpath, assets)
        top = relative.split(os.sep)[0]
        part = "later" if top in LATER else "first"
        for name in sorted(files):
            source = os.path.join(dirpath, name)
            target = os.path.normpath(os.path.join(out, part, relative, name))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if name.lower().endswith(".png"):
                compact_png(source, target)
            else:
                shutil.copyfile(source, target)
            sizes[part][0] += os.path.getsize(source)
            sizes[part][1] += os.path.getsize(target)
    for part, (before, after) in sizes.items():
        print("pack_assets: %s: %d -> %d bytes" % (part, before, after))
    fonts = os.path.join(out, "fonts")
    return subset_fonts.run(assets, ROOT, subset_fonts.DEFAULT_FONTS, fonts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = parser.parse_args()
    return pack(args.assets, args.out)


if __name__ == "__main__":
    sys.exit(main())
