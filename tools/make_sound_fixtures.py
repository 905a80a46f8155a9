#!/usr/bin/python3
"""Writes the sound fixtures of the audio tests into tests/data/platform/audio/.

  square_mono.wav     0.25 s mono square wave, exactly +-0.5 of full scale
  square_stereo.wav   0.25 s stereo: left +-0.5, right +-0.25
  song.ogg            1.5 s stereo Ogg Vorbis tagged "Fixture Song" by
                      "Fixture Artist" (a quiet tone; streamed in the tests)
  empty.wav           a valid header with no frames
  not_audio.wav       text, not a sound file
  truncated.wav       the first 30 bytes of square_mono.wav (header cut short)
  three_channels.wav  0.01 s of 3-channel audio (only mono and stereo play)
  truncated.ogg       the first 300 bytes of song.ogg

WAV files are written with Python's wave module; the Ogg file with oggenc
(vorbis-tools) at a fixed stream serial number, so a run gives the same
files each time.

Usage: python3 tools/make_sound_fixtures.py [--out ROOT]
"""

import argparse
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def square(n, period, level):
    """n samples of a square wave of `period` samples at +-level (16-bit)."""
    return [level if (i // (period // 2)) % 2 == 0 else -level for i in range(n)]


def write_wav(path, channels, frames, rate=RATE):
    """frames: list of per-frame tuples of 16-bit ints."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<" + "h" * channels, *f) for f in frames))
    print("wrote", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                    help="repository root to write into (default: this checkout)")
    args = ap.parse_args()
    out = os.path.join(os.path.abspath(args.out), "tests/data/platform/audio")
    os.makedirs(out, exist_ok=True)

    n = RATE // 4
    mono = square(n, 100, 16384)
    write_wav(os.path.join(out, "square_mono.wav"), 1, [(s,) for s in mono])
    right = square(n, 100, 8192)
    write_wav(os.path.join(out, "square_stereo.wav"), 2, list(zip(mono, right)))
    write_wav(os.path.join(out, "empty.wav"), 1, [])
    write_wav(os.path.join(out, "three_channels.wav"), 3, [(0, 0, 0)] * (RATE // 100))

    with open(os.path.join(out, "square_mono.wav"), "rb") as f:
        head = f.read(30)
    with open(os.path.join(out, "truncated.wav"), "wb") as f:
        f.write(head)
    with open(os.path.join(out, "not_audio.wav"), "w") as f:
        f.write("this is a text file, not a sound\n")

    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "song.wav")
        frames = []
        for i in range(int(RATE * 1.5)):
            t = i / RATE
            frames.append((int(6000 * math.sin(2 * math.pi * 440 * t)),
                           int(3000 * math.sin(2 * math.pi * 660 * t))))
        write_wav(wav, 2, frames)
        song = os.path.join(out, "song.ogg")
        subprocess.run(["oggenc", "--quiet", "-q", "0", "--serial", "2001", "-t", "Fixture Song",
                        "-a", "Fixture Artist", "-o", song, wav], check=True)
        print("wrote", song)
    with open(os.path.join(out, "song.ogg"), "rb") as f:
        head = f.read(300)
    with open(os.path.join(out, "truncated.ogg"), "wb") as f:
        f.write(head)


if __name__ == "__main__":
    main()
