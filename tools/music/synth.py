"""Plays a score (score.Song) into stereo samples with additive synthesis.

Each instrument KIND is a function of (frequency, seconds, velocity) giving
mono samples that may ring past the note's length; drum letters are
one-shot sounds. Notes are mixed at their grid positions with constant-power
panning; what rings past the song's end is folded onto its start, and the
room's echo is applied around the loop, so the file repeats without a seam.
All noise is seeded, so every run gives the same samples."""

import numpy as np

from score import chord_tones, midi

RATE = 44100
PEAK = 10 ** (-3.0 / 20)


def _t(seconds):
    return np.arange(max(1, int(RATE * seconds))) / RATE


def _hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def _smooth(x, n):
    """Moving average over n samples: a cheap low-pass."""
    return np.convolve(x, np.ones(n) / n, mode="same")


def _noise(seed, seconds):
    return np.random.default_rng(seed).uniform(-1, 1, len(_t(seconds)))


def _gate(t, seconds, attack, release):
    """Rises over `attack`, holds to `seconds`, then falls over `release`."""
    up = np.minimum(1, t / max(attack, 1e-4))
    down = np.clip((seconds + release - t) / max(release, 1e-4), 0, 1)
    return up * down


def _partials(freq, t, parts, decays=None, vibrato=None):
    phase_mod = 0.0
    if vibrato:
        rate, depth, delay = vibrato
        phase_mod = depth / rate * np.sin(2 * np.pi * rate * t) * np.minimum(1, t / max(delay, 1e-3))
    out = np.zeros(len(t))
    for i, (k, a) in enumerate(parts):
        if k * freq >= RATE / 2:
            continue
        s = a * np.sin(2 * np.pi * k * freq * (t + phase_mod))
        if decays is not None:
            s *= np.exp(-t * decays[i])
        out += s
    return out


def musicbox(f, secs, v):
    t = _t(max(secs, 1.6))
    return v * _partials(f, t, [(1, 1.0), (3, 0.25), (4.2, 0.12)], [2.5, 5, 9]) * np.minimum(1, t / 0.002)


def pluck(f, secs, v):
    t = _t(secs + 0.35)
    parts = [(k, 1.0 / k) for k in range(1, 7)]
    return v * _partials(f, t, parts, [5 + 3 * k for k in range(1, 7)]) * _gate(t, secs, 0.002, 0.3)


def guitar(f, secs, v):
    t = _t(secs + 0.5)
    parts = [(k, 1.0 / k ** 0.9) for k in range(1, 9)]
    return v * _partials(f, t, parts, [2 + 1.5 * k for k in range(1, 9)]) * _gate(t, secs, 0.002, 0.45)


def harpsichord(f, secs, v):
    t = _t(secs + 0.4)
    parts = [(k, 1.0 / k ** 0.7) for k in range(1, 11)]
    return 0.6 * v * _partials(f, t, parts, [2.5 + 0.8 * k for k in range(1, 11)]) * _gate(t, secs, 0.001, 0.35)


def marimba(f, secs, v):
    t = _t(1.2)
    return v * _partials(f, t, [(1, 1.0), (4, 0.3), (9.9, 0.05)], [4, 14, 30]) * np.minimum(1, t / 0.002)


def whistle(f, secs, v):
    t = _t(secs + 0.08)
    return v * _partials(f, t, [(1, 1.0), (2, 0.08)], vibrato=(5.5, 0.004, 0.2)) * _gate(t, secs, 0.04, 0.07)


def flute(f, secs, v):
    t = _t(secs + 0.1)
    tone = _partials(f, t, [(1, 1.0), (2, 0.2), (3, 0.06)], vibrato=(5.0, 0.003, 0.25))
    breath = _smooth(_noise(int(f * 10) + len(t), len(t) / RATE), 12) * 0.6
    return v * (tone + breath) * _gate(t, secs, 0.06, 0.09)


def tuba(f, secs, v):
    t = _t(secs + 0.1)
    scoop = f * (1 - 0.02 * np.exp(-t * 30))
    phase = 2 * np.pi * np.cumsum(scoop) / RATE
    s = sum(np.sin(k * phase) / k ** 1.6 for k in range(1, 7))
    return v * s * _gate(t, secs * 0.9, 0.04, 0.09)


def calliope(f, secs, v):
    t = _t(secs + 0.05)
    s = _partials(f, t, [(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.12)], vibrato=(6.5, 0.006, 0.0))
    s += 0.5 * _partials(f * 1.004, t, [(1, 1.0), (2, 0.4)])
    return 0.7 * v * s * _gate(t, secs * 0.85, 0.015, 0.05)


def glass(f, secs, v):
    t = _t(secs + 1.0)
    s = _partials(f, t, [(1, 1.0), (2, 0.12), (3.01, 0.04)])
    return v * s * (0.85 + 0.15 * np.sin(2 * np.pi * 4 * t)) * _gate(t, secs, 0.25, 0.9)


def bell(f, secs, v):
    t = _t(max(secs, 3.0))
    parts = [(0.5, 0.35), (1, 1.0), (1.2, 0.45), (1.5, 0.3), (2.0, 0.4), (2.74, 0.22), (3.76, 0.12)]
    return 0.7 * v * _partials(f, t, parts, [0.8, 1.2, 1.6, 2.0, 2.5, 3.5, 5.0]) * np.minimum(1, t / 0.003)


def choir(f, secs, v):
    t = _t(secs + 0.35)
    out = np.zeros(len(t))
    for detune in (-0.004, 0.0, 0.005):
        fd = f * (1 + detune)
        parts = []
        for k in range(1, 12):
            hz = k * fd
            parts.append((k, np.exp(-((hz - 650) / 280) ** 2) + 0.7 * np.exp(-((hz - 1080) / 300) ** 2) + 0.25 / k))
        out += _partials(fd, t, parts, vibrato=(5.2, 0.004, 0.3))
    return 0.35 * v * out * _gate(t, secs, 0.3, 0.3)


def bass(f, secs, v):
    t = _t(secs + 0.1)
    parts = [(k, 1.0 / k ** 1.3) for k in range(1, 6)]
    return v * _partials(f, t, parts, [1.0 + k for k in range(1, 6)]) * _gate(t, secs * 0.95, 0.005, 0.08)


def pad(f, secs, v):
    t = _t(secs + 0.5)
    s = _partials(f, t, [(1, 1.0), (2, 0.3), (3, 0.1)]) + _partials(f * 1.003, t, [(1, 0.8), (2, 0.2)])
    return 0.5 * v * s * _gate(t, secs, 0.4, 0.5)


def kit(f, secs, v):
    raise ValueError("a kit voice plays drum letters, not notes")


KINDS = {k.__name__: k for k in (kit, musicbox, pluck, guitar, harpsichord, marimba, whistle, flute, tuba,
                                 calliope, glass, bell, choir, bass, pad)}


def drum(letter, root, v, seed):
    """One-shot sounds of the kit voices."""
    if letter == "k":
        t = _t(0.3)
        f = 45 + 90 * np.exp(-t * 30)
        return v * np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 12)
    if letter == "s":
        t = _t(0.2)
        n = _noise(seed, 0.2)
        return v * ((n - _smooth(n, 6)) * np.exp(-t * 22) * 0.8 + np.sin(2 * np.pi * 190 * t) * np.exp(-t * 30) * 0.5)
    if letter == "h":
        t = _t(0.06)
        n = _noise(seed, 0.06)
        return v * 0.45 * (n - _smooth(n, 3)) * np.exp(-t * 70)
    if letter in ("t", "o"):
        t = _t(0.03)
        f = 3100 if letter == "t" else 1900
        return v * 0.5 * np.sin(2 * np.pi * f * t) * np.exp(-t * 220)
    if letter == "d":
        t = _t(0.12)
        f = 900 + 1400 * np.minimum(1, t / 0.05)
        return v * 0.5 * np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 40) * np.minimum(1, t / 0.002)
    if letter == "T":
        t = _t(1.6)
        f = _hz(36 + root % 12)
        s = _partials(f, t, [(1, 1.0), (1.5, 0.35), (1.98, 0.2)], [2.2, 3.5, 5])
        n = _noise(seed, 1.6)
        return v * (s + _smooth(n, 20) * np.exp(-t * 25) * 2) * np.minimum(1, t / 0.003)
    raise ValueError("no drum %r" % letter)


def _pan(pan):
    a = (pan + 1) * np.pi / 4
    return np.cos(a), np.sin(a)


def events(song):
    """(instrument name, start in steps, length in steps, what, chord root)
    for every note of the song, what being a MIDI number or a drum letter."""
    out = []
    bar0 = 0
    for pname in song.order:
        p = song.patterns[pname]
        for b, chord_bar in enumerate(p["chords"]):
            base = (bar0 + b) * song.steps_per_bar
            chords, at = [], 0
            for tok in chord_bar:
                name, length = tok.rsplit(":", 1)
                chords.append((at, int(length), chord_tones(name)))
                at += int(length)

            def chord_at(step):
                return next(c for s, n, c in chords if s <= step < s + n)

            for voice, bars in p["voices"].items():
                at = 0
                for tok in bars[b]:
                    what, length = tok.rsplit(":", 1)
                    for note in what.split("+"):
                        if note != ".":
                            out.append((voice, base + at, int(length), midi(note) if note[0] in "ABCDEFG" else note,
                                        chord_at(at)[0]))
                    at += int(length)
            for voice, inst in song.instruments.items():
                if not inst["figure"]:
                    continue
                at = 0
                for tok in inst["figure"]:
                    what, length = tok.rsplit(":", 1)
                    tones = chord_at(at)
                    if what != ".":
                        if "." in what:
                            degrees, octave = what.split(".")
                            for d in degrees:
                                i = {"1": 0, "3": 1, "5": 2, "7": 3}[d]
                                interval = tones[i] - tones[0] if i < len(tones) else 10
                                out.append((voice, base + at, int(length), 12 * (int(octave) + 1) + tones[0] % 12 + interval, tones[0]))
                        else:
                            out.append((voice, base + at, int(length), what, tones[0]))
                    at += int(length)
        bar0 += len(p["chords"])
    return out


def render(song):
    """Stereo samples (n, 2) of exactly the song's whole bars."""
    total = int(round(song.bars * song.bar_seconds * RATE))
    step = song.bar_seconds * RATE / song.steps_per_bar
    tail = int(RATE * 4)
    buf = np.zeros((total + tail, 2))
    for n, (voice, at, length, what, root) in enumerate(events(song)):
        inst = song.instruments[voice]
        swing = song.swing if at % 2 else 0.0
        start = int(round((at + swing) * step))
        secs = length * step / RATE
        accent = 1.0 if at % song.steps_per_bar == 0 else 0.85
        if isinstance(what, str):
            s = drum(what, root, accent, n)
        else:
            s = KINDS[inst["kind"]](_hz(what), secs, accent)
        s = s[: len(buf) - start] * inst["gain"]
        left, right = _pan(inst["pan"])
        buf[start:start + len(s), 0] += s * left
        buf[start:start + len(s), 1] += s * right
    loop = buf[:total].copy()
    loop[:tail] += buf[total:total + tail]
    # A small room: two echoes in each ear, taken around the loop.
    for delay, gain, side in ((0.19, 0.22, 0), (0.23, 0.22, 1), (0.41, 0.1, 0), (0.47, 0.1, 1)):
        loop[:, side] += gain * np.roll(loop[:, 1 - side], int(RATE * delay))
    return loop * (PEAK / np.max(np.abs(loop)))
