#!/usr/bin/python3
"""The web game's site: what quillmere-server serves with --web.

From the files the web build emitted (the game's script, its wasm, its data packages) it
writes a folder holding:
  - with --later, a second data package of the assets no first screen draws (made by
    emscripten's file packager from tools/web/pack_assets.py's later/ folder), which the
    page fetches once the first frame has shown;
  - each of those files under a content-hashed name ("quillmere.3fa9c2d1e5.wasm"), which
    the server lets browsers keep for a year, since a new build has new names;
  - the home-screen icons (tools/web/make_icons.py), hashed the same way;
  - index.html (web/index.html with the hashed names filled in, the first screen's files
    preloaded), manifest.webmanifest and sw.js (web/sw.js after the build's id and its
    file list), which keep their names and which the server marks "no-cache";
  - a NAME.gz beside every file that shrinks, compressed by zopfli (gzip's format, a few per
    cent smaller than gzip -9), which the server sends to browsers that accept gzip.
The build id is a hash over every file of the site, so any change makes a new service
worker, which caches the new build and drops the old one.

    tools/web/make_site.py --build build-web/web --out build-web/site [--later DIR]
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAGE_SOURCES = os.path.join(ROOT, "web")
MAKE_ICONS = os.path.join(ROOT, "tools", "web", "make_icons.py")
THEME = "#141a3a"  # the navy ground of the game's art
MAIN_SCRIPT = "quillmere.js"
LATER_SCRIPT = "quillmere-later.js"  # the second package's loader, named for the page
FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# Written into the output folder so that a later run knows the folder is its own to empty.
MARK = ".quillmere-site"
SHRINKING = (".js", ".wasm", ".data", ".html", ".webmanifest", ".json", ".ttf", ".svg", ".txt", ".wav")
# What the first screen needs, asked for by the page at once so that the downloads overlap:
# the script, the wasm and the first data package, each with the kind of request that uses it.
FIRST_SCREEN = {MAIN_SCRIPT: "script", "quillmere.wasm": "fetch", "quillmere.data": "fetch"}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, extension = name.rpartition(".")
    return "%s.%s.%s" % (stem, digest(data), extension) if dot else "%s.%s" % (name, digest(data))


def empty_folder(out):
    if os.path.isdir(out) and os.listdir(out):
        if not os.path.exists(os.path.join(out, MARK)):
            sys.exit("make_site: %s is not empty and was not made by this tool; not touching it" % out)
        shutil.rmtree(out)
    os.makedirs(out)
    open(os.path.join(out, MARK), "w").close()


def fill(template, values):
    for key, value in values.items():
        template = template.replace("%" + key + "%", value)
    left = re.findall(r"%[A-Z_]+%", template)
    if left:
        sys.exit("make_site: a template names %s, which the tool does not fill" % ", ".join(sorted(set(left))))
    return template


def gzip_best(path):
    """`path` in gzip's format at the smallest size we can make: zopfli's (a few per cent below
    gzip -9, which matters most for the wasm), made once here rather than by the server."""
    result = subprocess.run(["zopfli", "--i5", "-c", path], capture_output=True, check=True)
    return result.stdout


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the files the web build emitted")
    parser.add_argument("--out", required=True, help="the site folder to write (emptied first)")
    parser.add_argument("--later", help="assets packed into the second package, at /assets")
    args = parser.parse_args()

    emitted = sorted(name for name in os.listdir(args.build)
                     if os.path.isfile(os.path.join(args.build, name))
                     and not name.endswith((".gz", ".html")) and not name.startswith("."))
    if MAIN_SCRIPT not in emitted:
        sys.exit("make_site: %s has no %s; build the web game first" % (args.build, MAIN_SCRIPT))
    empty_folder(args.out)

    names = {}  # name the game asks for -> name in the site
    sources = [os.path.join(args.build, name) for name in emitted]
    if args.later:
        packed = os.path.join(args.out, "later.tmp")
        os.makedirs(packed)
        subprocess.run([sys.executable, FILE_PACKAGER, os.path.join(packed, "quillmere-later.data"),
                        "--preload", os.path.abspath(args.later) + "@/assets",
                        "--js-output=" + os.path.join(packed, LATER_SCRIPT)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        sources += [os.path.join(packed, "quillmere-later.data"), os.path.join(packed, LATER_SCRIPT)]
    for source in sources:
        name = os.path.basename(source)
        data = read(source)
        names[name] = hashed_name(name, data)
        write(os.path.join(args.out, names[name]), data)
    if args.later:
        shutil.rmtree(packed)

    icon_dir = os.path.join(args.out, "icons.tmp")
    subprocess.run([sys.executable, MAKE_ICONS, icon_dir], check=True)
    icons = {}
    for name in sorted(os.listdir(icon_dir)):
        data = read(os.path.join(icon_dir, name))
        icons[name] = "icons/" + hashed_name(name, data)
        write(os.path.join(args.out, icons[name]), data)
    shutil.rmtree(icon_dir)

    manifest_icons = [
        {"src": icons["icon-192.png"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": icons["icon-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": icons["icon-maskable-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
    ]
    manifest = fill(read(os.path.join(PAGE_SOURCES, "manifest.webmanifest")).decode(),
                    {"THEME": THEME, "ICONS": json.dumps(manifest_icons, indent=2).replace("\n", "\n  ")})
    write(os.path.join(args.out, "manifest.webmanifest"), manifest.encode())

    preloads = []
    for name, site_name in names.items():
        kind = FIRST_SCREEN.get(name)
        if kind == "fetch":
            preloads.append('<link rel="preload" href="%s" as="fetch" crossorigin>' % site_name)
        elif kind == "script":
            preloads.append('<link rel="preload" href="%s" as="script">' % site_name)
    page = fill(read(os.path.join(PAGE_SOURCES, "index.html")).decode(), {
        "THEME": THEME,
        "ICON": icons["icon-32.png"],
        "TOUCH_ICON": icons["apple-touch-icon.png"],
        "PRELOADS": "\n".join(preloads),
        "FILES": json.dumps(names, sort_keys=True),
        "SCRIPT": names[MAIN_SCRIPT],
    })
    write(os.path.join(args.out, "index.html"), page.encode())

    kept = ["./", "manifest.webmanifest"] + sorted(names.values()) + sorted(icons.values())
    build = hashlib.sha256()
    for path in sorted(kept[1:]) + ["index.html"]:
        build.update(path.encode() + b"\0" + read(os.path.join(args.out, path)))
    worker = ("const BUILD = %s;\nconst FILES = %s;\n" % (json.dumps(build.hexdigest()[:16]), json.dumps(kept))
              + read(os.path.join(PAGE_SOURCES, "sw.js")).decode())
    write(os.path.join(args.out, "sw.js"), worker.encode())

    total_plain = total_packed = 0
    for dirpath, _, files in os.walk(args.out):
        for name in files:
            path = os.path.join(dirpath, name)
            if name == MARK or name.endswith(".gz"):
                continue
            data = read(path)
            total_plain += len(data)
            if name.endswith(SHRINKING):
                packed = gzip_best(path)
                if len(packed) < len(data):
                    write(path + ".gz", packed)
                    total_packed += len(packed)
                    continue
            total_packed += len(data)
    print("make_site: %s: %d files, %d bytes, %d bytes as sent (build %s)"
          % (args.out, len(kept) + 1, total_plain, total_packed, build.hexdigest()[:16]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
