#!/usr/bin/python3
"""Synthesizes the engine's built-in sounds as Ogg Vorbis files.

  pxl/embedded/sounds/beep.ogg  short beep the volume tray plays
  pxl/embedded/sounds/pxl.ogg   rising two-tone chime of the splash screen

Each sound is computed sample by sample, written as a 16-bit mono WAV into a
temporary directory and encoded with oggenc (vorbis-tools) using a fixed
stream serial number, so a run gives the same files each time.

Usage: python3 tools/make_sounds.py [--out ROOT]
"""

import argparse
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def beep():
    """0.12 s of an 880 Hz tone with a little third harmonic, fast attack and
    a short linear release so it does not click."""
    n = int(RATE * 0.12)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.004) * min(1.0, (n - i) / (RATE * 0.03))
        s = math.sin(2 * math.pi * 880 * t) + 0.2 * math.sin(2 * math.pi * 2640 * t)
        out.append(0.45 * env * s / 1.2)
    return out


def bell(freq, t):
    """A soft bell partial set with exponential decay."""
    return (math.sin(2 * math.pi * freq * t) * math.exp(-t * 5.0)
            + 0.35 * math.sin(2 * math.pi * freq * 2.0 * t) * math.exp(-t * 8.0)
            + 0.12 * math.sin(2 * math.pi * freq * 3.0 * t) * math.exp(-t * 12.0))


def chime():
    """Two bell notes a fifth apart (E5 then B5), the second 0.16 s after the
    first, 0.9 s in all, fading to silence at the end."""
    total = int(RATE * 0.9)
    notes = [(659.26, 0.0), (987.77, 0.16)]
    out = []
    for i in range(total):
        t = i / RATE
        s = 0.0
        for f, start in notes:
            if t >= start:
                u = t - start
                s += bell(f, u) * min(1.0, u / 0.003)
        fade = min(1.0, (total - i) / (RATE * 0.1))
        out.append(0.32 * s * fade)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def encode(samples, path, serial):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "--quiet", "-q", "4", "--serial", str(serial),
                        "-o", path, wav], check=True)
    print("wrote", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                    help="repository root to write into (default: this checkout)")
    args = ap.parse_args()
    root = os.path.abspath(args.out)
    encode(beep(), os.path.join(root, "pxl/embedded/sounds/beep.ogg"), 1001)
    encode(chime(), os.path.join(root, "pxl/embedded/sounds/pxl.ogg"), 1002)


if __name__ == "__main__":
    main()
