#!/usr/bin/env python3
"""The summary of one or more frame-time records (the window's --frame-times files), for the
frame-time benchmarks (bench/classic/run, bench/session/run).

Prints the count, P50, P90, P99, the longest frame, the frames over 8 ms and over 16.7 ms;
then the longest frames (every one over 8 ms, or the five longest) with their parts, the
texts and pictures their drawing made, the scene and the driver's command; and how many of the
frames over 8 ms spent most of their time in SDL's present (the rasteriser) against the game's
own parts (events, the tick, the drawing's preparation and queueing).

A scripted run's ticks wait for the answers of its web requests (so that each answer comes in
the frame after its request), which a played run's never do: the record's web_wait column
holds each frame's share. When a run waited at all, the summary also gives the frames as a
player's run has them, each frame less its wait.

Frames shown on the window's own refresh timeline (vsync on where the present does not wait,
engine/platforms/desktop/window/frame_pacer.h) end at the refresh they were shown at; the thread wakes a little
after it. For those runs the summary also gives the P99 to the thread's wake-up and the frames
that missed their refresh (shown one or more refreshes late).

Usage: frame_times.py [--label TEXT] [--load TEXT] [--list N] FILE...
"""
import argparse
import os
import sys

COLUMNS = ["ms", "events", "tick", "prepare", "draw", "present", "wait", "late",
           "texts", "text_ms", "uploads", "upload_ms", "screen", "scene", "doing", "web_wait"]
WORDS = ("screen", "scene", "doing")
GAME_PARTS = ["events", "tick", "prepare", "draw"]


def read(path):
    """The frames of one record: dicts of the columns; an old one-number line has ms only."""
    frames = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            # A record made before the web_wait column has one field less.
            if 1 < len(fields) < len(COLUMNS) - 1:
                continue  # a line still being written (a record read while its run goes on)
            frame = {"ms": float(fields[0])}
            for name, value in zip(COLUMNS[1:], fields[1:]):
                frame[name] = value if name in WORDS else float(value)
            frame["file"] = path
            frame["number"] = len(frames) + 1
            frames.append(frame)
    return frames


def pct(sorted_values, p):
    return sorted_values[min(len(sorted_values) - 1, int(round(p / 100 * (len(sorted_values) - 1))))]


def where(frame):
    """The part of a frame that took the most of its time."""
    parts = {k: frame.get(k, 0.0) for k in GAME_PARTS + ["present"]}
    return max(parts, key=parts.get)


def describe(frame, several_files):
    at = f"{os.path.basename(frame['file'])}:{frame['number']}" if several_files else f"#{frame['number']}"
    if "events" not in frame:
        return f"  {at} {frame['ms']:.2f} ms"
    parts = " ".join(f"{k} {frame[k]:.2f}" for k in GAME_PARTS + ["present", "wait", "web_wait"]
                     if frame.get(k, 0.0) >= 0.05)
    made = []
    if frame["texts"]:
        made.append(f"{int(frame['texts'])} texts {frame['text_ms']:.2f} ms")
    if frame["uploads"]:
        made.append(f"{int(frame['uploads'])} uploads {frame['upload_ms']:.2f} ms")
    held = {"held": ", kept the screen before", "same": ", not drawn again"}.get(frame["screen"], "")
    return (f"  {at} {frame['ms']:.2f} ms: {parts}" + (f" ({', '.join(made)})" if made else "") +
            f"{held}; scene {frame['scene'] or '-'}; {frame['doing'] or '-'}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--label", default="")
    ap.add_argument("--load", default="")
    ap.add_argument("--list", type=int, default=20, help="the longest frames listed, at most")
    ap.add_argument("files", nargs="+")
    a = ap.parse_args()
    frames = [f for path in a.files for f in read(path)]
    if not frames:
        sys.exit("no frames were recorded")
    ms = sorted(f["ms"] for f in frames)
    longest = max(frames, key=lambda f: f["ms"])
    several = len(a.files) > 1
    at = f"{os.path.basename(longest['file'])}:{longest['number']}" if several else f"frame {longest['number']}"
    paced = [f for f in frames if f.get("wait", 0) > 0 or f.get("late", 0) > 0]
    # A frame on time is shown at the first refresh after its start: at most one period.
    period = 1000.0 / 60
    if paced:
        # Every paced frame waits for its refresh: what tells is its own work before the wait,
        # and the frames shown a refresh late.
        over8 = [f for f in frames if f["ms"] - f.get("wait", 0) > 8 or f["ms"] > period * 1.01]
        count8 = f"own work over 8 ms or a refresh missed: {len(over8)}"
    else:
        over8 = [f for f in frames if f["ms"] > 8]
        count8 = f"over 8 ms: {len(over8)}"
    over16 = sum(1 for f in frames if f["ms"] > 16.7)
    head = f"{a.label}: " if a.label else ""
    load = f"  (load average {a.load})" if a.load else ""
    print(f"{head}frames {len(ms)}  P50 {pct(ms, 50):.2f} ms  P90 {pct(ms, 90):.2f} ms  P99 {pct(ms, 99):.2f} ms  "
          f"max {ms[-1]:.2f} ms ({at})  {count8}  over 16.7 ms: {over16}{load}")

    if "screen" in frames[0]:
        screens = {}
        for f in frames:
            screens[f["screen"]] = screens.get(f["screen"], 0) + 1
        drawn = [f["present"] for f in frames if f["screen"] == "new"]
        print(f"  screens: {screens.get('new', 0)} drawn and presented (present P50 {pct(sorted(drawn), 50):.2f} ms, "
              f"P99 {pct(sorted(drawn), 99):.2f} ms), {screens.get('same', 0)} unchanged and not drawn again, "
              f"{screens.get('held', 0)} kept the screen before" if drawn else "  screens: none drawn")
        # Unchanged frames take next to nothing, so the figures over all frames say little of
        # the frames a player sees change: the same figures over the frames drawn alone.
        own = sorted(f["ms"] - f.get("wait", 0) for f in frames if f["screen"] != "same")
        if own:
            print(f"  frames drawn or holding the screen before (their own work): {len(own)}  P50 {pct(own, 50):.2f} ms  "
                  f"P90 {pct(own, 90):.2f} ms  P99 {pct(own, 99):.2f} ms  max {own[-1]:.2f} ms")

    waited = [f for f in frames if f.get("web_wait", 0) > 0]
    if waited:
        # A played run makes no such wait: its frames are these, each less its wait.
        player = sorted(f["ms"] - f["web_wait"] for f in frames)
        longest_wait = max(f["web_wait"] for f in waited)
        print(f"  the driver's waits for web answers: {len(waited)} frames, {sum(f['web_wait'] for f in waited):.2f} ms "
              f"in all, the longest {longest_wait:.2f} ms; a player's run (each frame less its wait): "
              f"P50 {pct(player, 50):.2f} ms  P90 {pct(player, 90):.2f} ms  P99 {pct(player, 99):.2f} ms  "
              f"max {player[-1]:.2f} ms  over 8 ms: {sum(1 for v in player if v > 8)}  "
              f"over 16.7 ms: {sum(1 for v in player if v > 16.7)}")
    elif "web_wait" in frames[0]:
        print("  the driver's waits for web answers: none (every figure is a player's run's)")

    if paced:
        woke = sorted(f["ms"] + f["late"] for f in frames)
        missed = sum(1 for f in paced if f["ms"] > period * 1.01)
        print(f"  on the window's refresh timeline: {len(paced)} frames paced, {missed} shown a refresh or more late; "
              f"to the thread's wake-up after the refresh: P50 {pct(woke, 50):.2f} ms  P99 {pct(woke, 99):.2f} ms  "
              f"max {woke[-1]:.2f} ms")

    listed = over8 if over8 else sorted(frames, key=lambda f: -(f["ms"] - f.get("wait", 0)))[:5]
    listed = sorted(listed, key=lambda f: -f["ms"])
    if over8 and "events" in over8[0]:
        bound = {}
        for f in over8:
            bound[where(f)] = bound.get(where(f), 0) + 1
        print("  those frames by their longest part: " +
              ", ".join(f"{k} {v}" for k, v in sorted(bound.items(), key=lambda kv: -kv[1])))
    print(("  the longest frames by their own work:" if paced else "  longest frames:") if not over8
          else "  those frames:")
    for f in listed[:a.list]:
        print(describe(f, several))
    if len(listed) > a.list:
        print(f"  ... and {len(listed) - a.list} more")


if __name__ == "__main__":
    main()
