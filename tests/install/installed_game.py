#!/usr/bin/env python3
"""Installs the build into a temporary prefix and plays the installed game headless.

Usage: installed_game.py BUILD_DIR

Checks that `cmake --install` puts the game, the server, the assets, the desktop entry and the
icon in the usual places, and that the installed game, started by its bare name from an
unrelated folder, reads the installed assets (a marker written into the installed text table
shows on screen) and keeps its data in the XDG data folder.
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

MARKER = "Installed copy: choose your language"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    build = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        prefix = tmp / "prefix"
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                       stdout=subprocess.DEVNULL)

        expected = [
            "bin/quillmere",
            "bin/quillmere-server",
            "share/applications/quillmere.desktop",
            "share/icons/hicolor/512x512/apps/quillmere.png",
            "share/quillmere/assets/Data/SorularEN.json",
            "share/quillmere/assets/Data/Diller.json",
            "share/quillmere/assets/settings.json",
            "share/quillmere/assets/Sesler/1.wav",
            "share/quillmere/server-public/OtherGames.json",
        ]
        for rel in expected:
            if not (prefix / rel).is_file():
                fail(f"{rel} is not installed")
        entry = (prefix / "share/applications/quillmere.desktop").read_text()
        for line in ("Type=Application", "Exec=quillmere", "Icon=quillmere"):
            if line not in entry.splitlines():
                fail(f"the desktop entry lacks {line!r}")

        # A marker in the installed text table proves which assets the game reads.
        table_path = prefix / "share/quillmere/assets/Data/Diller.json"
        table = json.loads(table_path.read_text(encoding="utf-8"))
        for row in table:
            if row["BtnID"] == 30:
                row["TxtEN"] = MARKER
        table_path.write_text(json.dumps(table, ensure_ascii=False), encoding="utf-8")

        home = tmp / "home"
        elsewhere = tmp / "elsewhere"
        home.mkdir()
        elsewhere.mkdir()
        env = {
            "PATH": f"{prefix / 'bin'}:{os.environ.get('PATH', '/usr/bin:/bin')}",
            "HOME": str(home),
            "XDG_DATA_HOME": str(home / "data"),
            "XDG_CONFIG_HOME": str(home / "config"),
        }
        script = "scene\nget IlkDilBaslik\npref DilDeger int\nquit\n"
        run = subprocess.run(["quillmere", "--headless", "--offline", "--seed", "1", "--script", "-"],
                             input=script, capture_output=True, text=True, cwd=elsewhere, env=env,
                             timeout=120)
        if run.returncode != 0:
            fail(f"the installed game exited with {run.returncode}: {run.stdout}{run.stderr}")
        answers = [json.loads(line) for line in run.stdout.splitlines()]
        if answers[0] != {"scene": "Apps"}:
            fail(f"first scene: {answers[0]}")
        if answers[1].get("text") != MARKER:
            fail(f"the installed game did not read the installed assets: {answers[1]}")
        if not (home / "data/quillmere/prefs.json").is_file():
            fail("no prefs.json in $XDG_DATA_HOME/quillmere")
        if list(elsewhere.iterdir()):
            fail(f"the game wrote into its working folder: {list(elsewhere.iterdir())}")
    print("ok")


if __name__ == "__main__":
    main()
