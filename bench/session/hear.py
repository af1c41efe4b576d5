#!/usr/bin/env python3
"""Checks the session's sound recordings against the effects the game said it played.

usage: hear.py MOMENTS CLIPS

MOMENTS is what play.py --hear wrote: for each game process, the file that SDL's disk audio
driver filled (44.1 kHz, 16-bit, two channels, as the game opens its device) and the actions
that played effects, each with its wall-clock span and the effects "sounds" answered. CLIPS is
the folder of the four effects' files (1.wav .. 4.wav, effect n is file n + 1).

For each recording, in order, every moment's effects are found: the first sound after the
previous moment's effects must be exactly those clips, started together at a mixing buffer's
start. Then the whole recording must equal the sum of the clips so placed, both channels,
within a rounding of the mixer's sample conversion: every effect sounded, and nothing else did
(the silence after the sound is switched off, and in a run that starts muted, is part of that).
Each effect must start in its action's span, after the recording's clock is fitted to the wall
clock (the driver paces its file by sleeping, so the two clocks differ by a small offset and
rate). Prints one line per recording and the placements; the exit status is 1 on a mismatch.
"""

import array
import json
import sys
import wave

RATE = 44100
BUFFER = 1024          # the game's mixing buffer, in sample frames
TOLERANCE = 2          # a sample may differ by this much (the mixer's 16-bit/float round trip)
SPAN_SLACK = 0.15      # seconds beyond an action's span in which its effect may start


def read_clips(folder):
    clips = []
    for n in range(1, 5):
        with wave.open(f"{folder}/{n}.wav") as w:
            if (w.getframerate(), w.getnchannels(), w.getsampwidth()) != (RATE, 1, 2):
                sys.exit(f"{folder}/{n}.wav: expected 44.1 kHz 16-bit mono")
            clips.append(array.array("h", w.readframes(w.getnframes())))
    return clips


def first_sound(left, start):
    for i in range(start, len(left)):
        if left[i]:
            return i
    return None


def fits(left, at, clips):
    """Whether the recording from `at` begins with the sum of `clips`, all started at `at`."""
    length = max(len(c) for c in clips)
    if at < 0 or at + length > len(left):
        return False
    for k in range(length):
        want = sum(c[k] for c in clips if k < len(c))
        want = max(-32768, min(32767, want))
        if abs(left[at + k] - want) > TOLERANCE:
            return False
    return True


def fit_line(points):
    """Least squares wall = a * file + b over (file, wall) points."""
    n = len(points)
    if n < 2:
        return 1.0, (points[0][1] - points[0][0]) if points else 0.0
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mx) ** 2 for p in points)
    if sxx == 0:
        return 1.0, my - mx
    a = sum((p[0] - mx) * (p[1] - my) for p in points) / sxx
    return a, my - a * mx


def check_run(run, clips, problems):
    raw = array.array("h", open(run["audio"], "rb").read())
    left, right = raw[0::2], raw[1::2]
    if left != right:
        problems.append(f"{run['audio']}: the two channels differ (the effects are mono)")
    expected = array.array("h", bytes(2 * len(left)))
    placed = []
    cursor = 0
    for m in run["moments"]:
        mine = [clips[e] for e in m["effects"]]
        onset = first_sound(left, cursor)
        where = f"{run['audio']}: effects {m['effects']} of line {m['line']} ({m['command']})"
        if onset is None:
            problems.append(f"{where}: not in the recording (silence to its end)")
            return placed
        # The clips start at a mixing buffer's start; their first samples may be zero.
        at = onset - onset % BUFFER
        if not fits(left, at, mine):
            problems.append(f"{where}: the sound at {onset / RATE:.3f} s is not those effects")
            return placed
        for c in mine:
            for k, v in enumerate(c):
                expected[at + k] = max(-32768, min(32767, expected[at + k] + v))
        placed.append((at / RATE, m))
        cursor = at + max(len(c) for c in mine)
    # Nothing sounded but the placed effects.
    for i in range(len(left)):
        if abs(left[i] - expected[i]) > TOLERANCE:
            problems.append(f"{run['audio']}: a sound at {i / RATE:.3f} s that no effect explains")
            break
    if placed:
        a, b = fit_line([(f, (m["from"] + m["to"]) / 2) for f, m in placed])
        for f, m in placed:
            wall = a * f + b
            if not (m["from"] - SPAN_SLACK <= wall <= m["to"] + SPAN_SLACK):
                problems.append(f"{run['audio']}: effects {m['effects']} of line {m['line']} start at "
                                f"{wall:.3f} s of wall time, outside their action's span "
                                f"{m['from']:.3f}-{m['to']:.3f} s")
        print(f"{run['audio']}: {len(left) / RATE:.1f} s recorded, {len(placed)} moments heard "
              f"({sum(len(m['effects']) for _, m in placed)} effects), recording clock = "
              f"{a:.4f} x wall {b:+.3f} s; silent after {cursor / RATE:.2f} s")
    else:
        print(f"{run['audio']}: {len(left) / RATE:.1f} s recorded, silent throughout")
    return placed


def main():
    moments, folder = sys.argv[1], sys.argv[2]
    clips = read_clips(folder)
    runs = json.load(open(moments, encoding="utf-8"))["runs"]
    problems = []
    for run in runs:
        for f, m in check_run(run, clips, problems):
            print(f"  {f:8.3f} s  effects {m['effects']}  line {m['line']}: {m['command']}")
    for p in problems:
        print(f"hear: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
