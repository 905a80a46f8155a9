#!/usr/bin/python3
"""Makes the game's ten songs, `assets/music/<song name>.ogg`, from the
scores `tools/music/*.score`: each is played by synth.py into a stereo
44.1 kHz WAV of exactly its whole bars, which loops without a seam, then
encoded with oggenc at a modest quality with a serial number fixed per song,
so that every run writes the same bytes.

Usage: python3 tools/music/make_music.py [--out ROOT] [--only WORD...] [--wav DIR]
  --wav DIR   also keep the WAV files there (for listening)"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import score  # noqa: E402
import synth  # noqa: E402

QUALITY = "1"


def write_wav(path, stereo):
    data = np.round(stereo * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(synth.RATE)
        w.writeframes(data.tobytes())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", ".."))
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--wav")
    args = ap.parse_args()
    for path in sorted(glob.glob(os.path.join(HERE, "*.score"))):
        song = score.read(path)
        if args.only and not any(w in song.name for w in args.only):
            continue
        stereo = synth.render(song)
        out = os.path.join(args.out, "assets", "music", song.name + ".ogg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(args.wav or tmp, song.name + ".wav")
            write_wav(wav, stereo)
            serial = str(zlib.crc32(song.name.encode()) & 0x7FFFFFFF)
            subprocess.run(["oggenc", "-Q", "-q", QUALITY, "-s", serial, "-t", song.name, "-o", out, wav], check=True)
        print("wrote %s: %d bars, %.2f s, %d bytes" % (os.path.relpath(out, args.out), song.bars,
                                                        len(stereo) / synth.RATE, os.path.getsize(out)))


if __name__ == "__main__":
    main()
