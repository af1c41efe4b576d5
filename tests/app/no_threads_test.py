#!/usr/bin/env python3
"""A run in which no thread can be started (the system is out of threads or memory): the game
still starts, stores what the player chose, goes from screen to screen and ends normally,
headless and in a window. Its helpers then work on the main thread instead: the file writer
writes at once, the question sets are read by the bank, pictures are decoded when they are
asked for, the sound device is opened at once (and stays silent, SDL having no thread to mix
on), and web requests complete as failed connections.

No thread can start because the run's stack limit is set far past what the address space
holds: the C library gives every new thread a stack of that size, and no such mapping can be
made. The main thread's own stack is not affected.

Window runs use SDL's offscreen video driver and its dummy sound driver.

  no_threads_test.py GAME_EXECUTABLE
"""
import json
import os
import resource
import subprocess
import sys
import tempfile

from game_runs import MODES, stored_language, verdict

SCRIPT = "frames 2\npress YeniDilDegis:2\nframes 5\nload Mod\nframes 30\nscene\nquit\n"
HUGE_STACK = 1 << 46  # 64 TiB for every new thread


def no_new_threads():
    _, hard = resource.getrlimit(resource.RLIMIT_STACK)
    if hard != resource.RLIM_INFINITY and hard < HUGE_STACK:
        raise OSError("the hard stack limit is too low to make thread stacks fail")
    resource.setrlimit(resource.RLIMIT_STACK, (HUGE_STACK, hard))


def main():
    game = sys.argv[1]
    with open(game, "rb") as f:
        if b"__tsan_init" in f.read():
            # The thread sanitizer's runtime lays out its memory by the stack limit: it cannot run so.
            print("no_threads_test: skipped under the thread sanitizer")
            return 0
    faults = []
    for mode, args, env in MODES:
        with tempfile.TemporaryDirectory() as d:
            r = subprocess.run([game, *args, "--data-dir", d, "--seed", "1", "--server", "127.0.0.1:9",
                                "--script", "-"], input=SCRIPT, capture_output=True, text=True, timeout=120,
                               env=dict(os.environ, **env), preexec_fn=no_new_threads)
            answers = [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]
            if r.returncode != 0:
                faults.append(f"{mode}: exit {r.returncode} ({r.stderr[-400:]!r})")
            if answers != [{"scene": "Mod"}]:
                faults.append(f"{mode}: answers {answers}")
            language = stored_language(d)
            if language != 2:
                faults.append(f"{mode}: the stored language is {language}, expected 2")
    return verdict("no_threads_test", faults)


if __name__ == "__main__":
    sys.exit(main())
