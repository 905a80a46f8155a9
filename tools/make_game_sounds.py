#!/usr/bin/python3
"""Synthesizes the game's 23 sounds as 16-bit mono 44.1 kHz WAV files under
assets/sounds/ (SOUNDS below: each name with what it should sound like).

Every sound is built from a few sine partials, glides and seeded noise with
numpy, then finished alike: scaled so that its loudest sample is 1.5 dB
below full scale (the game plays them at 0.55), faded over its first and
last milliseconds so that both end samples are exactly zero. The noise is
seeded per sound, so a run gives the same files each time.

Usage: python3 tools/make_game_sounds.py [--out ROOT] [--only NAME...]
"""

import argparse
import os
import wave

import numpy as np

RATE = 44100
PEAK = 10 ** (-1.5 / 20)

SOUNDS = {
    "alert": "moth squeak: two quick chirps gliding up",
    "brick_break": "crumbling masonry: a thud and falling rubble",
    "creak": "old wood creaking under weight",
    "crunch": "stone crunching in short grains",
    "die": "falling bloop: a wobbling tone sinking",
    "door": "the lock clacks, the door swings, night air",
    "fall": "falling whistle, high to low",
    "glass_break": "glass shatters into ringing shards",
    "hover": "tick: a soft short blip for the menu cursor",
    "jump": "springy whoosh",
    "land": "padded thump",
    "map_fade": "paper unrolling",
    "new_icon": "blip",
    "new_zone": "three-note motif, rising",
    "pickup": "ribbon and sparkle: a rising arpeggio with glints",
    "push": "stone scraping on stone",
    "save": "two-note chime",
    "select": "click",
    "shield_down": "bubble pop",
    "shield_up": "bubble swell",
    "surprise": "muffled pop, then a boom",
    "title_1": "typing ticks",
    "title_2": "ta-da: a short chord and a long one",
}


def t_of(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def noise(name, seconds):
    seed = sum((i + 1) * ord(c) for i, c in enumerate(name))
    return np.random.default_rng(seed).uniform(-1, 1, int(RATE * seconds))


def glide(f0, f1, seconds, curve=1.0):
    """Phase of a tone whose frequency moves from f0 to f1."""
    t = t_of(seconds)
    f = f0 + (f1 - f0) * (t / seconds) ** curve
    return 2 * np.pi * np.cumsum(f) / RATE


def env(seconds, attack=0.005, decay=8.0):
    t = t_of(seconds)
    return np.minimum(1, t / max(attack, 1e-6)) * np.exp(-t * decay)


def lowpass(x, amount):
    """One-pole low-pass; amount in (0, 1], smaller is darker."""
    out = np.empty_like(x)
    y = 0.0
    for i, v in enumerate(x):
        y += amount * (v - y)
        out[i] = y
    return out


def place(total_seconds, *parts):
    """Mixes (start seconds, samples) parts into one buffer."""
    out = np.zeros(int(RATE * total_seconds))
    for start, s in parts:
        i = int(RATE * start)
        n = min(len(s), len(out) - i)
        out[i:i + n] += s[:n]
    return out


def tone(freq, seconds, decay=8.0, partials=((1, 1.0),), attack=0.004):
    t = t_of(seconds)
    s = sum(a * np.sin(2 * np.pi * freq * k * t) for k, a in partials)
    return s * env(seconds, attack, decay)


def alert():
    chirp = lambda: np.sin(glide(2600, 3900, 0.07, 0.6)) * env(0.07, 0.003, 30)  # noqa: E731
    return place(0.2, (0.0, chirp()), (0.1, chirp()))


def brick_break():
    thud = np.sin(glide(120, 50, 0.25)) * env(0.25, 0.002, 14)
    parts = [(0.0, thud), (0.0, lowpass(noise("brick", 0.3), 0.15) * env(0.3, 0.002, 10) * 2)]
    rng = np.random.default_rng(7)
    for k in range(9):
        start = 0.05 + k * 0.055 + rng.uniform(0, 0.03)
        parts.append((start, lowpass(noise("grain%d" % k, 0.06), 0.25) * env(0.06, 0.001, 60) * (1.2 - k * 0.1)))
    return place(0.75, *parts)


def creak():
    t = t_of(0.55)
    f = 170 + 40 * np.sin(2 * np.pi * 2.2 * t) + 15 * noise("creakf", 0.55)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    s = (np.sin(phase) + 0.5 * np.sign(np.sin(phase * 2)) * 0.3) * (0.6 + 0.4 * np.sin(2 * np.pi * 23 * t) ** 2)
    return lowpass(s, 0.3) * np.minimum(1, t / 0.05) * np.minimum(1, (0.55 - t) / 0.1)


def crunch():
    parts = []
    for k in range(6):
        parts.append((k * 0.04, lowpass(noise("crunch%d" % k, 0.05), 0.4) * env(0.05, 0.001, 70)))
    parts.append((0.0, np.sin(glide(160, 70, 0.12)) * env(0.12, 0.002, 30) * 0.8))
    return place(0.32, *parts)


def die():
    t = t_of(0.7)
    f = 620 * np.exp(-t * 2.6) + 30 * np.sin(2 * np.pi * 9 * t)
    s = np.sin(2 * np.pi * np.cumsum(f) / RATE)
    return s * np.minimum(1, t / 0.01) * np.minimum(1, (0.7 - t) / 0.25)


def door():
    clack = lambda f: (np.sin(glide(f, f * 0.6, 0.05)) * 0.6 +  # noqa: E731
                       lowpass(noise("clack%d" % f, 0.05), 0.5)) * env(0.05, 0.001, 80)
    swing = creak()[: int(RATE * 0.5)] * 0.7
    air = lowpass(lowpass(noise("air", 1.2), 0.05), 0.2) * 3
    air *= np.minimum(1, t_of(1.2) / 0.4) * np.minimum(1, (1.2 - t_of(1.2)) / 0.5)
    return place(1.8, (0.0, clack(900)), (0.12, clack(600)), (0.3, swing), (0.55, air))


def fall():
    t = t_of(1.0)
    s = np.sin(glide(1900, 420, 1.0, 0.8)) * (1 + 0.05 * np.sin(2 * np.pi * 7 * t))
    return s * np.minimum(1, t / 0.05) * np.minimum(1, (1.0 - t) / 0.2) * 0.7


def glass_break():
    burst = (noise("glass", 0.2) - lowpass(noise("glass", 0.2), 0.3)) * env(0.2, 0.001, 25)
    parts = [(0.0, burst)]
    rng = np.random.default_rng(11)
    for k in range(14):
        f = rng.uniform(2500, 6500)
        parts.append((rng.uniform(0.0, 0.45), tone(f, 0.25, 22, ((1, 1.0), (2.7, 0.3))) * rng.uniform(0.2, 0.5)))
    return place(0.8, *parts)


def hover():
    """0.06 s of a tone gliding from 1200 Hz to 1500 Hz, a fast attack and an
    exponential decay, quiet enough to repeat at every move."""
    s = np.sin(glide(1200, 1500, 0.06)) * env(0.06, 0.003, 60)
    return 0.35 * s


def jump():
    t = t_of(0.28)
    f = 220 + 380 * (t / 0.28) ** 0.7
    boing = np.sin(2 * np.pi * np.cumsum(f * (1 + 0.08 * np.sin(2 * np.pi * 28 * t))) / RATE)
    whoosh = lowpass(noise("jump", 0.28), 0.12) * 2
    return (boing * 0.7 + whoosh * 0.5) * np.minimum(1, t / 0.01) * np.exp(-t * 7)


def land():
    s = np.sin(glide(95, 45, 0.16)) * env(0.16, 0.002, 24)
    return s + lowpass(noise("land", 0.16), 0.08) * env(0.16, 0.001, 40) * 1.5


def map_fade():
    t = t_of(0.7)
    rustle = noise("paper", 0.7) - lowpass(noise("paper", 0.7), 0.2)
    rustle *= (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 11 * t + 3 * np.sin(2 * np.pi * 2 * t))))
    return rustle * np.minimum(1, t / 0.08) * np.minimum(1, (0.7 - t) / 0.3)


def new_icon():
    return tone(1320, 0.09, 30, ((1, 1.0), (3, 0.25)))


def note(freq, seconds, decay=5.0):
    return tone(freq, seconds, decay, ((1, 1.0), (2, 0.3), (3, 0.12)), 0.006)


def new_zone():
    return place(1.0, (0.0, note(523.25, 0.4)), (0.16, note(659.25, 0.4)), (0.32, note(783.99, 0.65, 3.5)))


def pickup():
    parts = [(i * 0.06, note(f, 0.3, 9)) for i, f in enumerate((523.25, 659.25, 783.99, 1046.5, 1318.5))]
    rng = np.random.default_rng(5)
    for k in range(8):
        parts.append((0.15 + k * 0.05, tone(rng.uniform(3000, 5000), 0.12, 30) * 0.3))
    return place(0.75, *parts)


def push():
    t = t_of(0.4)
    grind = lowpass(noise("push", 0.4), 0.06) * 3 * (0.6 + 0.4 * np.sin(2 * np.pi * 17 * t) ** 2)
    return grind * np.minimum(1, t / 0.03) * np.minimum(1, (0.4 - t) / 0.12)


def bell(freq, seconds):
    return tone(freq, seconds, 4.0, ((1, 1.0), (2.0, 0.4), (2.76, 0.25), (5.4, 0.1)), 0.002)


def save():
    return place(0.9, (0.0, bell(783.99, 0.5)), (0.14, bell(1046.5, 0.75)))


def select():
    return lowpass(noise("select", 0.03), 0.6) * env(0.03, 0.0005, 200) + tone(2000, 0.03, 150) * 0.5


def shield_down():
    s = np.sin(glide(380, 1300, 0.1, 2.0)) * env(0.1, 0.002, 35)
    return s


def shield_up():
    t = t_of(0.5)
    s = np.sin(glide(280, 900, 0.5, 0.8)) * (0.7 + 0.3 * np.sin(2 * np.pi * 14 * t))
    return s * np.minimum(1, (t / 0.45) ** 2) * np.minimum(1, (0.5 - t) / 0.04)


def surprise():
    pop = np.sin(glide(700, 250, 0.05)) * env(0.05, 0.001, 60)
    boom = (np.sin(glide(70, 35, 0.6)) + lowpass(noise("boom", 0.6), 0.04) * 2.5) * env(0.6, 0.004, 6)
    return place(0.75, (0.0, pop * 0.6), (0.07, lowpass(boom, 0.2)))


def title_1():
    rng = np.random.default_rng(3)
    parts, at = [], 0.0
    for k in range(9):
        parts.append((at, lowpass(noise("tick%d" % k, 0.02), 0.7) * env(0.02, 0.0005, 250) +
                      tone(rng.uniform(1500, 2200), 0.02, 200) * 0.3))
        at += rng.uniform(0.06, 0.13)
    return place(at + 0.05, *parts)


def brass(freq, seconds):
    t = t_of(seconds)
    s = sum(np.sin(2 * np.pi * freq * k * t) / k ** 1.3 for k in range(1, 8))
    return s * np.minimum(1, t / 0.03) * np.minimum(1, (seconds - t) / 0.12)


def title_2():
    chord = lambda secs: sum(brass(f, secs) for f in (261.63, 329.63, 392.0, 523.25))  # noqa: E731
    return place(1.2, (0.0, chord(0.14)), (0.2, chord(0.95)))


def finish(samples):
    """Peak at PEAK, both ends faded to exactly zero."""
    s = np.asarray(samples, dtype=np.float64)
    s = s * (PEAK / np.max(np.abs(s)))
    n = max(2, int(RATE * 0.002))
    ramp = np.linspace(0.0, 1.0, n)
    s[:n] *= ramp
    s[-n:] *= ramp[::-1]
    return np.round(s * 32767).astype("<i2")


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(finish(samples).tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    for name in SOUNDS:
        if args.only and name not in args.only:
            continue
        write_wav(os.path.join(args.out, "assets", "sounds", name + ".wav"), globals()[name]())
        print("wrote assets/sounds/%s.wav" % name)


if __name__ == "__main__":
    main()
