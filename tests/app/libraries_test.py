#!/usr/bin/env python3
"""A headless run opens the window's libraries (SDL2 and its picture, font and sound
libraries) only for a screenshot, and the web client's (libcurl and its TLS stack) only for
a request; the run still answers the driver as before. A game whose modules are missing
says so once in its log and goes on: requests fail as a lost connection, a screenshot fails.

It runs the game with the dynamic loader's LD_DEBUG=files, which names every library the
process opens on standard error, for a table of scripts.

  libraries_test.py GAME_EXECUTABLE
"""
import os
import shutil
import subprocess
import sys
import tempfile

WINDOW = ("libSDL2-2.0.so", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer")
WEB = ("libcurl", "libssl", "libgssapi", "libldap", "libssh")

# script, opens the window's libraries, opens the web client's, a line the answers contain
CASES = [
    ("scene\nquit\n", False, False, '{"scene":"Apps"}'),
    ("shot {dir}/x.png\nscene\n", True, False, '{"scene":"Apps"}'),
    # The duel lobby asks the game server for its player list at once.
    ("load Trivia\nframes 3\nrequests\n", False, True, "OnlineSorgula"),
]


# Without its modules (the executable alone in a folder): script, exit status, a line the
# answers contain.
WITHOUT_MODULES = [
    ("load Trivia\nframes 3\nlog\n", 0, "Module cannot be used: libquillmere_web.so"),
    ("shot {dir}/x.png\nlog\n", 1, "Module cannot be used: libquillmere_window.so"),
]


def opened(stderr):
    libs = set()
    for line in stderr.splitlines():
        if "file=" in line and "needed by" in line or "dynamically loaded by" in line:
            libs.add(line.split("file=", 1)[1].split()[0])
    return libs


def main():
    game = sys.argv[1]
    faults = []
    for script, window, web, answer in CASES:
        with tempfile.TemporaryDirectory() as d:
            run = subprocess.run(
                [game, "--headless", "--data-dir", d, "--seed", "1", "--server", "127.0.0.1:9", "--script", "-"],
                input=script.format(dir=d), capture_output=True, text=True, timeout=60,
                env=dict(os.environ, LD_DEBUG="files"))
            libs = opened(run.stderr)
            name = script.splitlines()[0]
            if run.returncode != 0 or answer not in run.stdout:
                faults.append(f"{name!r}: exit {run.returncode}, answers {run.stdout!r}")
            for group, expected, label in ((WINDOW, window, "window"), (WEB, web, "web")):
                found = sorted(l for l in libs if l.startswith(group))
                if expected and not any(l.startswith(group[0]) for l in found):
                    faults.append(f"{name!r}: the {label} libraries were not opened")
                if not expected and found:
                    faults.append(f"{name!r}: opened {', '.join(found)} without using the {label}")
            if window and not os.path.exists(os.path.join(d, "x.png")):
                faults.append(f"{name!r}: no screenshot written")
    for script, status, answer in WITHOUT_MODULES:
        with tempfile.TemporaryDirectory() as d:
            alone = os.path.join(d, "bin", "quillmere")
            os.makedirs(os.path.dirname(alone))
            shutil.copy(game, alone)
            run = subprocess.run(
                [alone, "--headless", "--data-dir", d, "--seed", "1", "--server", "127.0.0.1:9", "--script", "-"],
                input=script.format(dir=d), capture_output=True, text=True, timeout=60)
            name = "without modules: " + script.splitlines()[0]
            if run.returncode != status or answer not in run.stdout or run.stdout.count(answer) != 1:
                faults.append(f"{name!r}: exit {run.returncode}, answers {run.stdout!r}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
