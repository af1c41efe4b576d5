#!/usr/bin/env python3
"""Damages each file the game stores in its data folder, one at a time, in many ways
(truncations and flipped bits), plays a short session on it and checks that no other
stored file lost what it held, and that what the damaged file held is still there: in the
file itself, or set aside beside it.

usage: store_sweep.py GAME
"""

import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

RUN_SECONDS = 60
SESSION = "load Levels\nadvance 1\nload Apps\nadvance 1\nquit\n"
STORED = ["prefs.json", "Leveller.json", "games-key", "games-key.copy", "games-counter"]
# Preferences the game derives afresh from the level file when the level screen opens.
DERIVED_PREFS = {"OyunToplamDogru"}


def play(game, data, settings):
    result = subprocess.run(
        [game, "--headless", "--data-dir", data, "--seed", "1", "--settings", settings, "--script", "-"],
        input=SESSION, capture_output=True, text=True, timeout=RUN_SECONDS)
    return result


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def prefs_meaning(text):
    """The stored preferences apart from the derived ones; the raw bytes when unreadable."""
    try:
        values = json.loads(text)
    except (ValueError, TypeError):
        return text
    return {k: v for k, v in values.items() if k not in DERIVED_PREFS}


def still_held(name, damaged, after):
    """A preference file that still read as a store may be written again: every value it
    held (the derived ones apart) must be in the file as the session left it."""
    if name != "prefs.json" or after is None:
        return False
    held, now = prefs_meaning(damaged), prefs_meaning(after)
    if not isinstance(held, dict) or not isinstance(now, dict):
        return False
    return all(now.get(key) == value for key, value in held.items())


def damages(content):
    """(description, damaged bytes) for a spread of truncations and single flipped bits."""
    out = {}
    size = len(content)
    step = max(1, size // 24)
    for length in sorted({0, 1, size // 2, size - 1} | set(range(0, size, step))):
        if 0 <= length < size:
            out[content[:length]] = f"cut to {length} bytes"
    for at in sorted({0, size // 2, size - 1} | set(range(0, size, step))):
        for bit in (0x01, 0x20):
            damaged = bytearray(content)
            damaged[at] ^= bit
            out.setdefault(bytes(damaged), f"bit {bit:#04x} of byte {at} flipped")
    return [(what, data) for data, what in out.items()]


def check(game, base, settings, name, what, damaged):
    """A list of faults found for one damaged file; empty when all is well."""
    faults = []
    work = tempfile.mkdtemp(prefix="quillmere-sweep-")
    try:
        data = os.path.join(work, "data")
        shutil.copytree(base, data)
        with open(os.path.join(data, name), "wb") as f:
            f.write(damaged)
        result = play(game, data, settings)
        label = f"{name}, {what}"
        if result.returncode != 0:
            faults.append(f"{label}: the game ended with status {result.returncode}: {result.stdout[-500:]}")
        for other in STORED:
            if other == name:
                continue
            before = read(os.path.join(base, other))
            after = read(os.path.join(data, other))
            if other == "prefs.json" and before is not None and after is not None:
                before, after = prefs_meaning(before), prefs_meaning(after)
            if before != after:
                faults.append(f"{label}: {other} lost what it held")
        kept = [read(os.path.join(data, entry)) for entry in os.listdir(data)
                if entry == name or entry.startswith(name + ".bad-")]
        if damaged not in kept and not still_held(name, damaged, read(os.path.join(data, name))):
            faults.append(f"{label}: the damaged {name} was neither kept nor set aside")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return faults


def main():
    game = sys.argv[1]
    root = tempfile.mkdtemp(prefix="quillmere-sweep-base-")
    try:
        settings = os.path.join(root, "settings.json")
        with open(settings, "w") as f:
            # Sign-in reads the key at start; nothing listens on the discard port.
            json.dump({"accountName": "Sweeper", "serverBase": "127.0.0.1:9"}, f)
        base = os.path.join(root, "data")
        os.mkdir(base)
        first = play(game, base, settings)
        if first.returncode != 0:
            sys.exit(f"the first session failed: {first.stdout}")
        # Results of the player's: bests in the level file and a report counter.
        levels_path = os.path.join(base, "Leveller.json")
        levels = json.loads(read(levels_path))
        for level in levels:
            level["DogruKolay"], level["DogruOrta"] = 9, 7
        with open(levels_path, "w") as f:
            f.write(json.dumps(levels, separators=(",", ":")))
        with open(os.path.join(base, "games-counter"), "w") as f:
            f.write("7")
        settled = play(game, base, settings)  # the stores as a later start leaves them
        if settled.returncode != 0:
            sys.exit(f"the second session failed: {settled.stdout}")
        missing = [name for name in STORED if read(os.path.join(base, name)) is None]
        if missing:
            sys.exit(f"the sessions stored no {', '.join(missing)}; the sweep would test nothing there")

        jobs = [(name, what, damaged) for name in STORED
                for what, damaged in damages(read(os.path.join(base, name)))]
        faults = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for found in pool.map(lambda job: check(game, base, settings, *job), jobs):
                faults.extend(found)
        print(f"{len(jobs)} damaged files played")
        if faults:
            print("\n".join(faults))
            sys.exit(1)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
