#!/usr/bin/env python3
"""Synthesises the game's four sound effects into assets/Sesler/.

1.wav  soft UI click            (about 40 ms)
2.wav  end-of-game fanfare      (about 1.2 s)
3.wav  right-answer chime       (about 0.5 s)
4.wav  wrong-answer buzz        (about 0.45 s)

Everything is made from sine partials with the standard library only (wave, math, struct),
so the output is the same on every run. Each sound is 44.1 kHz, 16-bit, mono, has a short
raised-cosine fade in and out (no clicks at the ends) and is normalised to -1 dBFS peak.

Usage: python3 tools/sound/make_sounds.py [OUTPUT_DIR]   (default: assets/Sesler)
"""
import math
import os
import struct
import sys
import wave

RATE = 44100
PEAK_DBFS = -1.0
TWO_PI = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_into(buf, start_s, samples):
    """Mixes samples into buf from start_s seconds on; samples past the end are dropped."""
    first = int(round(start_s * RATE))
    for i, v in enumerate(samples):
        j = first + i
        if j >= len(buf):
            break
        buf[j] += v


def tone(freq, seconds, partials, attack=0.005, decay=None, vibrato=(0.0, 0.0)):
    """A pitched tone built from (ratio, amplitude, decay_time) partials.

    decay is the overall exponential decay time (None keeps the level); each partial may add
    its own decay so that upper partials die away first, as in a struck bell or a brass note.
    vibrato is (rate in Hz, depth as a fraction of the pitch).
    """
    n = int(round(seconds * RATE))
    out = [0.0] * n
    phases = [0.0] * len(partials)
    vib_rate, vib_depth = vibrato
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vib_depth * math.sin(TWO_PI * vib_rate * t))
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        v = 0.0
        for k, (ratio, amp, pdecay) in enumerate(partials):
            fk = f * ratio
            if fk >= RATE / 2:
                continue
            phases[k] += TWO_PI * fk / RATE
            a = amp * (math.exp(-t / pdecay) if pdecay else 1.0)
            v += a * math.sin(phases[k])
        out[i] = v * env
    return out


def fade(buf, fade_in, fade_out):
    """Raised-cosine fade at both ends, so the first and last samples are zero."""
    n = len(buf)
    fi = max(1, int(round(fade_in * RATE)))
    fo = max(1, int(round(fade_out * RATE)))
    for i in range(min(fi, n)):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        buf[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return buf


def lowpass(buf, cutoff):
    """One-pole low-pass filter, used to soften the buzz."""
    a = math.exp(-TWO_PI * cutoff / RATE)
    y = 0.0
    out = []
    for x in buf:
        y = (1.0 - a) * x + a * y
        out.append(y)
    return out


def remove_dc(buf):
    mean = sum(buf) / len(buf)
    return [v - mean for v in buf]


def normalise(buf, peak_dbfs=PEAK_DBFS):
    peak = max(abs(v) for v in buf)
    if peak == 0:
        raise ValueError("silent buffer")
    gain = (10.0 ** (peak_dbfs / 20.0)) / peak
    return [v * gain for v in buf]


def write_wav(path, buf):
    frames = bytearray()
    for v in buf:
        s = int(round(v * 32767.0))
        s = max(-32767, min(32767, s))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def click():
    # Two short high partials with a very fast decay: a soft tick, not a pop.
    buf = tone(1650.0, 0.040, [(1.0, 1.0, 0.006), (1.9, 0.35, 0.004), (3.1, 0.12, 0.003)],
               attack=0.0015)
    return fade(buf, 0.0015, 0.010)


def note(freq, seconds, partials, level=1.0, **kw):
    """A tone with a release fade at its end, so a note that stops early does not click."""
    buf = tone(freq, seconds, partials, **kw)
    return [level * v for v in fade(buf, 0.0, 0.040)]


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


BRASS = [(1.0, 1.0, None), (2.0, 0.55, 0.6), (3.0, 0.32, 0.4), (4.0, 0.18, 0.3),
         (5.0, 0.09, 0.25)]


def fanfare():
    # C5 E5 G5 then a held C6 over a soft E5/G5: a short rising major arpeggio.
    buf = silence(1.2)
    c5, e5, g5, c6 = note_hz(3), note_hz(7), note_hz(10), note_hz(15)
    add_into(buf, 0.00, note(c5, 0.20, BRASS, attack=0.008, decay=0.25))
    add_into(buf, 0.14, note(e5, 0.20, BRASS, attack=0.008, decay=0.25))
    add_into(buf, 0.28, note(g5, 0.22, BRASS, attack=0.008, decay=0.25))
    add_into(buf, 0.44, note(c6, 0.76, BRASS, attack=0.010, decay=0.55, vibrato=(5.5, 0.004)))
    add_into(buf, 0.44, note(e5, 0.76, BRASS, level=0.35, attack=0.02, decay=0.5))
    add_into(buf, 0.44, note(g5, 0.76, BRASS, level=0.30, attack=0.02, decay=0.5))
    return fade(buf, 0.003, 0.080)


BELL = [(1.0, 1.0, 0.45), (2.0, 0.45, 0.25), (2.76, 0.30, 0.15), (5.40, 0.12, 0.08),
        (8.93, 0.05, 0.05)]


def chime():
    # Two bell tones a fifth apart, the second one higher.
    buf = silence(0.5)
    add_into(buf, 0.00, note(note_hz(12), 0.5, BELL, attack=0.002))        # A5
    add_into(buf, 0.11, note(note_hz(19), 0.39, BELL, attack=0.002))       # E6
    return fade(buf, 0.002, 0.060)


def saw_taper(freq):
    """Weight of a saw harmonic: full below 3 kHz, fading smoothly to nothing at 6 kHz, so
    harmonics fade in and out as the pitch glides instead of switching on and off."""
    if freq <= 3000.0:
        return 1.0
    if freq >= 6000.0:
        return 0.0
    return 0.5 + 0.5 * math.cos(math.pi * (freq - 3000.0) / 3000.0)


def buzz():
    # Two slightly detuned band-limited saws gliding down from 180 Hz to 110 Hz, then a
    # low-pass filter to take the edge off.
    seconds = 0.45
    n = int(round(seconds * RATE))
    buf = [0.0] * n
    for detune in (0.985, 1.015):
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = detune * (110.0 + 70.0 * math.exp(-t / 0.18))
            phase += TWO_PI * f / RATE
            v = 0.0
            for k in range(1, 41):
                w = saw_taper(k * f)
                if w == 0.0:
                    break
                v += w * math.sin(k * phase) / k
            buf[i] += v
    buf = lowpass(buf, 1400.0)
    env_buf = []
    for i, v in enumerate(buf):
        t = i / RATE
        env = min(1.0, t / 0.008) * (1.0 if t < 0.30 else math.exp(-(t - 0.30) / 0.07))
        env_buf.append(v * env)
    return fade(remove_dc(env_buf), 0.004, 0.030)


SOUNDS = {"1.wav": click, "2.wav": fanfare, "3.wav": chime, "4.wav": buzz}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "assets", "Sesler")
    out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        buf = fade(normalise(make()), 0.0005, 0.0005)
        path = os.path.join(out_dir, name)
        write_wav(path, buf)
        print(f"{path}: {len(buf) / RATE:.3f} s")


if __name__ == "__main__":
    main()
