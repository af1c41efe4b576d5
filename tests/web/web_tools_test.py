#!/usr/bin/python3
"""The web build's tools: the font subset keeps what the texts need and fails on a text
the face cannot draw; the site tool hashes every file, fills the page, the manifest and
the service worker, and precompresses what shrinks."""
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SUBSET = os.path.join(ROOT, "tools", "web", "subset_fonts.py")
SITE = os.path.join(ROOT, "tools", "web", "make_site.py")
PACK = os.path.join(ROOT, "tools", "web", "pack_assets.py")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def run(*args):
    return subprocess.run([sys.executable, *args], capture_output=True, text=True)


class FontSubset(unittest.TestCase):
    def subset(self, texts, source=""):
        """Runs the tool on a text table of `texts` alone and one source file holding `source`;
        (result, characters in the subset, its size)."""
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "assets", "Data"))
            with open(os.path.join(tmp, "assets", "Data", "Diller.json"), "w", encoding="utf-8") as f:
                json.dump([{"TextEN": t} for t in texts], f, ensure_ascii=False)
            os.makedirs(os.path.join(tmp, "src", "shell"))
            with open(os.path.join(tmp, "src", "shell", "marks.cpp"), "w", encoding="utf-8") as f:
                f.write(source)
            out = os.path.join(tmp, "out")
            result = run(SUBSET, "--assets", os.path.join(tmp, "assets"), "--sources", os.path.join(tmp, "src"),
                         "--fonts", FONT, "--out", out)
            cut = os.path.join(out, os.path.basename(FONT))
            if not os.path.exists(cut):
                return result, set(), 0
            return result, {chr(c) for c in TTFont(cut).getBestCmap()}, os.path.getsize(cut)

    def test_the_game_texts_are_all_covered(self):
        result = run(SUBSET, "--check-only")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_both_cases_in_every_language_are_kept(self):
        result, chars, size = self.subset(["istanbul", "Ilık", "çöp", "Ñandú"])
        self.assertEqual(result.returncode, 0, result.stderr)
        # Turkish upper-cases i to İ and lower-cases I to ı; the picture mode shows answers upper-cased.
        for ch in "İIıiÇÖçöÑñÚú":
            self.assertIn(ch, chars, ch)
        self.assertNotIn("Ж", chars, "a letter no text uses is dropped")
        self.assertLess(size, os.path.getsize(FONT) // 5)

    def test_a_mark_written_in_code_by_its_universal_name_is_kept(self):
        # The review's marks are written "\u2713" and "\U00002717" in C++: the game draws the characters.
        result, chars, _ = self.subset(["ok"], 'std::string a = "\\u2713 " + b; auto c = "\\U00002717";\n')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("\u2713", chars)
        self.assertIn("\u2717", chars)

    def test_a_text_the_face_cannot_draw_fails_the_run(self):
        result, _, _ = self.subset(["Hello", "漢字", "ok"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("U+6F22", result.stderr)
        self.assertIn("Data/Diller.json", result.stderr)


class Assets(unittest.TestCase):
    def test_what_no_first_screen_draws_goes_later_and_pictures_shrink(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "packed")
            result = run(PACK, "--out", out)
            self.assertEqual(result.returncode, 0, result.stderr)
            for relative, part in [("Data/SorularTR.json", "first"), ("Data/Diller.json", "first"),
                                   ("settings.json", "first"), ("ui/background.png", "first"),
                                   ("Bayraklar/4.png", "first"), ("Resimler/241.png", "later"),
                                   ("Dokumanlar/7.png", "later"), ("Sesler/2.wav", "later")]:
                other = "later" if part == "first" else "first"
                self.assertTrue(os.path.isfile(os.path.join(out, part, relative)), relative)
                self.assertFalse(os.path.exists(os.path.join(out, other, relative)), relative)
            for relative in ["Data/Diller.json", "Sesler/2.wav"]:
                part = "later" if relative.startswith("Sesler") else "first"
                with open(os.path.join(ROOT, "assets", relative), "rb") as a, open(os.path.join(out, part, relative), "rb") as b:
                    self.assertEqual(a.read(), b.read(), "only pictures are changed")
            for relative, part in [("ui/background.png", "first"), ("Resimler/241.png", "later")]:
                packed = os.path.join(out, part, relative)
                with open(packed, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertLess(os.path.getsize(packed), os.path.getsize(os.path.join(ROOT, "assets", relative)))
            self.assertTrue(os.path.isfile(os.path.join(out, "fonts", "DejaVuSans-Bold.ttf")))


class Site(unittest.TestCase):
    def test_files_are_hashed_and_named_by_the_page_and_the_worker(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = os.path.join(tmp, "build")
            os.makedirs(build)
            files = {"quillmere.js": b"var Module;" * 200, "quillmere.wasm": b"\0asm" + b"\1" * 5000,
                     "quillmere.data": b"DATA" * 3000}
            for name, data in files.items():
                with open(os.path.join(build, name), "wb") as f:
                    f.write(data)
            out = os.path.join(tmp, "site")
            result = run(SITE, "--build", build, "--out", out)
            self.assertEqual(result.returncode, 0, result.stderr)
            page = text(os.path.join(out, "index.html"))
            names = json.loads(re.search(r"const files = (\{.*?\});", page).group(1))
            self.assertEqual(sorted(names), sorted(files))
            for name, site_name in names.items():
                self.assertRegex(site_name, r"^quillmere\.[0-9a-f]{10}\.(js|wasm|data)$")
                with open(os.path.join(out, site_name), "rb") as f:
                    self.assertEqual(f.read(), files[name])
                with gzip.open(os.path.join(out, site_name + ".gz")) as f:
                    self.assertEqual(f.read(), files[name], "the precompressed copy is the file")
            self.assertIn('src="%s"' % names["quillmere.js"], page)
            self.assertIn('href="%s" as="fetch"' % names["quillmere.wasm"], page)
            self.assertNotRegex(page, r"%[A-Z_]+%")

            manifest = json.loads(text(os.path.join(out, "manifest.webmanifest")))
            self.assertEqual(manifest["orientation"], "portrait")
            sizes = {(i["sizes"], i["purpose"]) for i in manifest["icons"]}
            self.assertEqual(sizes, {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")})
            for icon in manifest["icons"]:
                self.assertTrue(os.path.isfile(os.path.join(out, icon["src"])), icon["src"])

            worker = text(os.path.join(out, "sw.js"))
            kept = json.loads(re.search(r"const FILES = (\[.*?\]);", worker).group(1))
            self.assertEqual(kept[0], "./")
            for site_name in list(names.values()) + [i["src"] for i in manifest["icons"]]:
                self.assertIn(site_name, kept)
            build_id = re.search(r'const BUILD = "([0-9a-f]+)"', worker).group(1)

            # A changed file: a new name, a new build id; the folder is emptied of the old build.
            with open(os.path.join(build, "quillmere.data"), "wb") as f:
                f.write(b"DATA" * 3001)
            self.assertEqual(run(SITE, "--build", build, "--out", out).returncode, 0)
            worker = text(os.path.join(out, "sw.js"))
            self.assertNotEqual(re.search(r'const BUILD = "([0-9a-f]+)"', worker).group(1), build_id)
            self.assertFalse(os.path.exists(os.path.join(out, names["quillmere.data"])))
            self.assertTrue(os.path.exists(os.path.join(out, names["quillmere.wasm"])), "unchanged name kept")

    @unittest.skipUnless(os.path.exists("/usr/share/emscripten/tools/file_packager.py"),
                         "needs emscripten's file packager (scripts/web-deps); scripts/browser-test runs it")
    def test_the_later_package_is_hashed_and_named_for_the_page(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = os.path.join(tmp, "build")
            later = os.path.join(tmp, "later", "Resimler")
            os.makedirs(build)
            os.makedirs(later)
            with open(os.path.join(build, "quillmere.js"), "w") as f:
                f.write("var Module;")
            with open(os.path.join(later, "241.png"), "wb") as f:
                f.write(b"picture" * 100)
            out = os.path.join(tmp, "site")
            result = run(SITE, "--build", build, "--out", out, "--later", os.path.join(tmp, "later"))
            self.assertEqual(result.returncode, 0, result.stderr)
            names = json.loads(re.search(r"const files = (\{.*?\});", text(os.path.join(out, "index.html"))).group(1))
            self.assertRegex(names["quillmere-later.js"], r"^quillmere-later\.[0-9a-f]{10}\.js$")
            self.assertRegex(names["quillmere-later.data"], r"^quillmere-later\.[0-9a-f]{10}\.data$")
            loader = text(os.path.join(out, names["quillmere-later.js"]))
            self.assertIn("/assets/Resimler", loader)
            self.assertIn("'quillmere-later.data'", loader, "asked for by its build name, through locateFile")
            with open(os.path.join(out, names["quillmere-later.data"]), "rb") as f:
                self.assertIn(b"picture" * 100, f.read())
            kept = json.loads(re.search(r"const FILES = (\[.*?\]);", text(os.path.join(out, "sw.js"))).group(1))
            self.assertIn(names["quillmere-later.data"], kept, "kept for offline play")
            self.assertFalse(os.path.exists(os.path.join(out, "later.tmp")))

    def test_a_folder_it_did_not_make_is_left_alone(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = os.path.join(tmp, "build")
            os.makedirs(build)
            open(os.path.join(build, "quillmere.js"), "w").close()
            out = os.path.join(tmp, "home")
            os.makedirs(out)
            open(os.path.join(out, "precious.txt"), "w").close()
            result = run(SITE, "--build", build, "--out", out)
            self.assertNotEqual(result.returncode, 0)
            self.assertTrue(os.path.exists(os.path.join(out, "precious.txt")))


if __name__ == "__main__":
    unittest.main()
