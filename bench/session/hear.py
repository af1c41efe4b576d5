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
Each effect must start in its action's span on the wall clock, give or take SLACK: the
driver paces its file by sleeping, so the recording's clock runs at about the wall clock's rate
from an unknown start, and falls behind for good whenever its thread wakes late on a busy
machine. So each effect's offset (wall clock minus recording clock) is compared with the median
offset of the three moments on either side. The slack is well under the 1.3 s that play.py
leaves between moments, so an effect cannot pass for its neighbour's. Prints one line per
recording and the placements; the exit status is 1 on a mismatch.
"""

import array
import json
import sys
import wave

RATE = 44100
BUFFER = 1024          # the game's mixing buffer, in sample frames
TOLERANCE = 2          # a sample may differ by this much (the mixer's 16-bit/float round trip)
SLACK = 0.3            # seconds beyond an action's span in which its effect may start
NEIGHBOURS = 3         # moments on either side that give the local clock offset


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


def median(values):
    s = sorted(values)
    return (s[(len(s) - 1) // 2] + s[len(s) // 2]) / 2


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
        offsets = [(m["from"] + m["to"]) / 2 - f for f, m in placed]
        worst = 0.0
        for i, (f, m) in enumerate(placed):
            near = offsets[max(0, i - NEIGHBOURS):i] + offsets[i + 1:i + 1 + NEIGHBOURS]
            local = median(near) if near else offsets[i]
            off = abs(offsets[i] - local) - (m["to"] - m["from"]) / 2
            worst = max(worst, off)
            if off > SLACK:
                problems.append(f"{run['audio']}: effects {m['effects']} of line {m['line']} start "
                                f"{off:.3f} s outside their action's span "
                                f"{m['from']:.3f}-{m['to']:.3f} s of wall time")
        print(f"{run['audio']}: {len(left) / RATE:.1f} s recorded, {len(placed)} moments heard "
              f"({sum(len(m['effects']) for _, m in placed)} effects), each at most {max(worst, 0):.3f} s "
              f"outside its action's span; wall clock minus recording clock {min(offsets):.3f} to "
              f"{max(offsets):.3f} s; silent after {cursor / RATE:.2f} s")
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
