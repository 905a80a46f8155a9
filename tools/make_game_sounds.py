#!/usr/bin/python3
"""Synthesizes the game's menu sounds as 16-bit mono WAV files.

  assets/sounds/hover.wav   soft short blip the menus play when the pointer
                            or the keyboard cursor moves onto a button

Each sound is computed sample by sample, so a run gives the same files each
time.

Usage: python3 tools/make_game_sounds.py [--out ROOT]
"""

import argparse
import math
import os
import struct
import wave

RATE = 44100


def hover():
    """0.06 s of a tone gliding from 1200 Hz to 1500 Hz, a fast attack and an
    exponential decay, quiet enough to repeat at every move."""
    n = int(RATE * 0.06)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 1200 + 300 * (i / n)
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.003) * math.exp(-t * 60.0) * min(1.0, (n - i) / (RATE * 0.005))
        out.append(0.35 * env * (math.sin(phase) + 0.15 * math.sin(2 * phase)) / 1.15)
    return out


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    write_wav(os.path.join(args.out, "assets", "sounds", "hover.wav"), hover())


if __name__ == "__main__":
    main()
