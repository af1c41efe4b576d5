#!/usr/bin/env python3
"""The GL driver opened ahead of the GL library: a window run opens the driver file (named by
the setting "glDriver", else the software driver of the first folder of LIBGL_DRIVERS_PATH) on
a thread of its own; a headless run never does, a screenshot's included, nor does a window
told to draw in software or with another vendor's driver; a missing file or a switched-off setting leave the run as it was.

A stand-in driver (fake_gl_driver.cpp) notes which thread opened it. Where the GL library is
sent to the stand-in's folder it finds no usable driver in it, and the window draws in
software; the GL library's own opening of the stand-in is on the main thread, which tells the
two openings apart. Window runs use SDL's offscreen video driver.

  gl_driver_test.py GAME_EXECUTABLE FAKE_DRIVER
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from game_runs import OFFSCREEN, verdict

HEADLESS = ["--headless"]
WINDOW = []

# what the case shows, arguments, the setting "glDriver" (None: not set; "{fake}": the
# stand-in), the stand-in as the software driver in LIBGL_DRIVERS_PATH (where the GL library
# finds no driver it can use and unloads its own libraries), extra environment, script, the
# threads that opened the stand-in (each named once)
CASES = [
    ("the setting's file, on a thread", WINDOW, "{fake}", False, {}, "frames 1\nscene\n", ["thread"]),
    ("LIBGL_DRIVERS_PATH's software driver, on a thread, once for both openings", WINDOW, None, True, {},
     "frames 1\nscene\n", ["thread"]),
    ("switched off: only the GL library opens it, on the main thread", WINDOW, "", True, {},
     "frames 1\nscene\n", ["main"]),
    ("a missing file: the window opens as before", WINDOW, "{dir}/none/swrast_dri.so", False, {},
     "frames 1\nscene\n", []),
    ("a window drawn in software", WINDOW, "{fake}", False, {"SDL_RENDER_DRIVER": "software"},
     "frames 1\nscene\n", []),
    ("another vendor's GL driver", WINDOW, "{fake}", False, {"__GLX_VENDOR_LIBRARY_NAME": "other"},
     "frames 1\nscene\n", []),
    ("headless", HEADLESS, "{fake}", False, {}, "frames 1\nscene\n", []),
    ("a headless screenshot", HEADLESS, "{fake}", False, {}, "shot {dir}/x.png\nscene\n", []),
]


def thread_checked(executable):
    """Whether the executable is built with ThreadSanitizer, which stops a run as soon as a
    library its suppressions name (the GL stack's) is unloaded."""
    with open(executable, "rb") as f:
        return b"libtsan.so" in f.read()


def main():
    game, fake = sys.argv[1], sys.argv[2]
    # The sanitizer run has every window drawn by SDL's software renderer (the GL stack's own
    # allocations would count as leaks there): no GL renderer is made, so nothing is opened
    # ahead, and only the cases that say what happens then can be told apart.
    software_only = os.environ.get("SDL_RENDER_DRIVER") == "software"
    faults = []
    for what, args, setting, in_path, extra, script, threads in CASES:
        if in_path and thread_checked(game):
            continue
        if software_only and args is WINDOW and "SDL_RENDER_DRIVER" not in extra:
            print(f"left out, every window of this run is drawn in software: {what}")
            continue
        with tempfile.TemporaryDirectory() as d:
            drivers = os.path.join(d, "dri")
            os.makedirs(drivers)
            shutil.copy(fake, os.path.join(drivers, "swrast_dri.so"))
            mark = os.path.join(d, "opened")
            env = dict(os.environ, QUILLMERE_TEST_DRIVER_MARK=mark, **extra,
                       **(OFFSCREEN if args is WINDOW else {}))
            env.pop("LIBGL_DRIVERS_PATH", None)
            if in_path:
                env["LIBGL_DRIVERS_PATH"] = drivers
            settings = os.path.join(d, "settings.json")
            with open(settings, "w", encoding="utf-8") as f:
                json.dump({} if setting is None else {"glDriver": setting.format(fake=fake, dir=d)}, f)
            run = subprocess.run(
                [game, *args, "--data-dir", d, "--seed", "1", "--settings", settings, "--script", "-"],
                input=script.format(dir=d), capture_output=True, text=True, timeout=60, env=env)
            opened = open(mark, encoding="utf-8").read().split() if os.path.exists(mark) else []
            if run.returncode != 0 or '{"scene":"Apps"}' not in run.stdout:
                faults.append(f"{what}: exit {run.returncode}, answers {run.stdout!r}")
            # The thread and the GL library race to the file: on a busy machine the GL library may
            # open (and, finding no usable driver in the stand-in, unload) it first, on the main
            # thread. The thread's opening is then late, not missing.
            raced = in_path and threads == ["thread"] and opened[:1] == ["main"]
            if sorted(set(opened)) != threads and not (raced and "thread" in opened):
                faults.append(f"{what}: the stand-in was opened by {opened}, expected {threads}")
            # Opened ahead, it stays open: the GL library's openings find it set up already.
            if opened[:1] == ["thread"] and len(opened) != 1:
                faults.append(f"{what}: the stand-in was set up {len(opened)} times: {opened}")
    return verdict("gl_driver_test", faults)


if __name__ == "__main__":
    sys.exit(main())
