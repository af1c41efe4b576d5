#!/usr/bin/env python3
"""A headless run opens the window's libraries (SDL2 and its picture and font libraries) only
for a screenshot, the web client's (libcurl and its TLS stack) only for a request, and the
sound's (SDL2_mixer and its decoders) never; the run still answers the driver as before. A
window run opens the sound module, which alone brings SDL2_mixer: the window module does not
need it. A game whose modules are missing says so once in its log and goes on: requests fail
as a lost connection, a screenshot fails, a window without its sound module stays silent.

It runs the game with the dynamic loader's LD_DEBUG=files, which names every library the
process opens and what needed it on standard error, for a table of scripts. Window runs use
SDL's offscreen video driver and its dummy sound driver, so no display or sound card is needed.
The sound is opened on a thread of its own after the first present, and a run that ends does
not wait for it: a run that must open it is ended only once the loader has reported its
libraries (or after a minute, a failure).

  libraries_test.py GAME_EXECUTABLE
"""
import os
import selectors
import shutil
import subprocess
import sys
import tempfile
import time

from game_runs import OFFSCREEN, verdict

WINDOW = ("libSDL2-2.0.so", "libSDL2_image", "libSDL2_ttf")
SOUND = ("libSDL2_mixer", "libmodplug", "libfluidsynth", "libvorbisfile", "libopusfile")
WEB = ("libcurl", "libssl", "libgssapi", "libldap", "libssh")

HEADLESS = ["--headless"]
WINDOW_RUN = []  # with OFFSCREEN in the environment

# arguments, script, opens the window's libraries, the sound's, the web client's, a line the
# answers contain
CASES = [
    (HEADLESS, "scene\nquit\n", False, False, False, '{"scene":"Apps"}'),
    (HEADLESS, "shot {dir}/x.png\nscene\n", True, False, False, '{"scene":"Apps"}'),
    # The duel lobby asks the game server for its player list at once.
    (HEADLESS, "load Trivia\nframes 3\nrequests\n", False, False, True, "OnlineSorgula"),
    # The first scene loads its sound effects, and a press plays one.
    (WINDOW_RUN, "frames 1\npress YeniDilDegis:0\nsounds\n", True, True, False, '{"sounds":[0]}'),
]


# Without some of its modules (the executable in a folder with the modules named): arguments,
# modules beside it, script, exit status, a line the answers contain once.
WITHOUT_MODULES = [
    (HEADLESS, [], "load Trivia\nframes 3\nlog\n", 0, "Module cannot be used: libquillmere_web.so"),
    (HEADLESS, [], "shot {dir}/x.png\nlog\n", 1, "Module cannot be used: libquillmere_window.so"),
    # The press plays a sound, which the game cannot: it says so once, in a frame after the
    # sound's own thread has found no module, and goes on.
    (WINDOW_RUN, ["libquillmere_window.so"], "frames 1\npress YeniDilDegis:0\npress SahneAc:Menu\nadvance 1\nscene\nlog\n",
     0, "Module cannot be used: libquillmere_sound.so"),
]


def opened(stderr):
    """The libraries the run opened, each with the files that needed or loaded it."""
    libs = {}
    for line in stderr.splitlines():
        if "file=" in line and ("needed by" in line or "dynamically loaded by" in line):
            name = line.split("file=", 1)[1].split()[0]
            by = line.split(" by ", 1)[1].split()[0]
            libs.setdefault(name, set()).add(os.path.basename(by))
    return libs


def run_until_opened(cmd, script, env, library, seconds=60):
    """Runs the game on `script` (without its end) until the loader reports `library` on
    standard error, or `seconds` pass; then quits it. Standard output and error as text, and
    the exit status."""
    game = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    game.stdin.write(script.encode())
    game.stdin.flush()
    err = b""
    deadline = time.monotonic() + seconds
    with selectors.DefaultSelector() as sel:
        sel.register(game.stderr, selectors.EVENT_READ)
        while f"file={library}".encode() not in err and time.monotonic() < deadline:
            if not sel.select(timeout=max(0.0, deadline - time.monotonic())):
                break
            chunk = os.read(game.stderr.fileno(), 65536)
            if not chunk:
                break
            err += chunk
    out, rest = game.communicate(b"quit\n", timeout=seconds)
    return out.decode(errors="replace"), (err + rest).decode(errors="replace"), game.returncode


def main():
    game = sys.argv[1]
    faults = []
    for args, script, window, sound, web, answer in CASES:
        with tempfile.TemporaryDirectory() as d:
            env = dict(os.environ, LD_DEBUG="files", **(OFFSCREEN if args is WINDOW_RUN else {}))
            cmd = [game, *args, "--data-dir", d, "--seed", "1", "--server", "127.0.0.1:9", "--script", "-"]
            if sound:
                out, err, status = run_until_opened(cmd, script.format(dir=d), env, SOUND[0])
            else:
                run = subprocess.run(cmd, input=script.format(dir=d), capture_output=True, text=True, timeout=60,
                                     env=env)
                out, err, status = run.stdout, run.stderr, run.returncode
            libs = opened(err)
            name = " ".join(args + [script.splitlines()[0]])
            if status != 0 or answer not in out:
                faults.append(f"{name!r}: exit {status}, answers {out!r}")
            for group, expected, label in ((WINDOW, window, "window"), (SOUND, sound, "sound"), (WEB, web, "web")):
                found = sorted(l for l in libs if l.startswith(group))
                if expected and not any(l.startswith(group[0]) for l in found):
                    faults.append(f"{name!r}: the {label} libraries were not opened")
                if not expected and found:
                    faults.append(f"{name!r}: opened {', '.join(found)} without using the {label}")
            # SDL2_mixer comes with the sound module alone, never with the window's.
            for lib, by in libs.items():
                if lib.startswith("libSDL2_mixer") and by != {"libquillmere_sound.so"}:
                    faults.append(f"{name!r}: {lib} needed by {', '.join(sorted(by))}")
            if "shot" in script and not os.path.exists(os.path.join(d, "x.png")):
                faults.append(f"{name!r}: no screenshot written")
    for args, modules, script, status, answer in WITHOUT_MODULES:
        with tempfile.TemporaryDirectory() as d:
            alone = os.path.join(d, "bin", "quillmere")
            os.makedirs(os.path.dirname(alone))
            shutil.copy(game, alone)
            for m in modules:
                shutil.copy(os.path.join(os.path.dirname(game), m), os.path.dirname(alone))
            env = dict(os.environ, **(OFFSCREEN if args is WINDOW_RUN else {}))
            run = subprocess.run(
                [alone, *args, "--data-dir", d, "--seed", "1", "--server", "127.0.0.1:9", "--script", "-"],
                input=script.format(dir=d), capture_output=True, text=True, timeout=60, env=env)
            name = "without modules: " + " ".join(args + [script.splitlines()[0]])
            if run.returncode != status or answer not in run.stdout or run.stdout.count(answer) != 1:
                faults.append(f"{name!r}: exit {run.returncode}, answers {run.stdout!r}")
    return verdict("libraries_test", faults)


if __name__ == "__main__":
    sys.exit(main())
