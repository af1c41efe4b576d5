#!/usr/bin/env python3
"""The start and the end of a whole run, headless and in a window: the question bank, read
ahead on threads of its own while the game starts, answers the very first driver command
that asks for it; a store written just before the run ends (by `quit` or by the end of the
script) is on disk when the process is gone, and the run's exit status is the driver's.

Window runs use SDL's offscreen video driver and its dummy sound driver.

  run_end_test.py GAME_EXECUTABLE ASSETS_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

from game_runs import MODES, stored_language, verdict

LANGUAGES = ["EN", "ES", "FR", "TR"]

# script, exit status, the stored language afterwards (None: no store written)
ENDINGS = [
    ("press YeniDilDegis:2\nquit\n", 0, 2),
    ("press YeniDilDegis:3\n", 0, 3),  # the end of the script
    ("press YeniDilDegis:1\nsay nothing\nquit\n", 1, 1),  # an unknown command fails the run
]


def run(game, args, env, data, script):
    return subprocess.run([game, *args, "--data-dir", data, "--seed", "1", "--script", "-"], input=script,
                          capture_output=True, text=True, timeout=60, env=dict(os.environ, **env))


def main():
    game, assets = sys.argv[1], sys.argv[2]
    sizes = {}
    for lang in LANGUAGES:
        with open(os.path.join(assets, "Data", f"Sorular{lang}.json"), encoding="utf-8") as f:
            sizes[lang] = len(json.load(f))
    faults = []
    for mode, args, env in MODES:
        for lang in LANGUAGES:
            with tempfile.TemporaryDirectory() as d:
                r = run(game, args, env, d, f"field JsonDataOku.Sorular{lang}list\n")
                lines = r.stdout.splitlines()
                value = json.loads(lines[0]).get("value") if lines else None
                if r.returncode != 0 or not isinstance(value, list) or len(value) != sizes[lang]:
                    faults.append(f"{mode}: the first command saw {len(value or [])} of {sizes[lang]} {lang} questions"
                                  f" (exit {r.returncode}, {r.stderr[-300:]!r})")
        for script, status, stored in ENDINGS:
            with tempfile.TemporaryDirectory() as d:
                r = run(game, args, env, d, script)
                name = f"{mode}: {script!r}"
                if r.returncode != status:
                    faults.append(f"{name}: exit {r.returncode}, expected {status} ({r.stdout!r})")
                language = stored_language(d)
                if language != stored:
                    faults.append(f"{name}: stored language {language}, expected {stored}")
    return verdict("run_end_test", faults)


if __name__ == "__main__":
    sys.exit(main())
