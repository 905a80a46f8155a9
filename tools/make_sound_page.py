#!/usr/bin/python3
"""Writes `docs/sounds.md`, the page of the game's sounds and songs (linked
from the README): for each file under assets/sounds/ and assets/music/ its
length, peak level and what it is meant to sound like (the sounds' table in
make_game_sounds.py; for songs the score's opening comment, meter, tempo
and instruments). Songs are decoded with oggdec.

Usage: python3 tools/make_sound_page.py [--out FILE]"""

import argparse
import glob
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "music"))

import make_game_sounds  # noqa: E402
import score  # noqa: E402


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return data, w.getframerate(), w.getnchannels()


def level(data):
    peak = int(np.max(np.abs(data.astype(np.int32)))) if len(data) else 0
    return "%.1f dBFS" % (20 * math.log10(peak / 32767)) if peak else "silent"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "sounds.md"))
    args = ap.parse_args()
    lines = ["# The game's sounds and songs", "",
             "Written by `tools/make_sound_page.py` from the files under `assets/`. The sounds are made by",
             "`tools/make_game_sounds.py`, the songs from their scores in `tools/music/` by",
             "`tools/music/make_music.py`; the game plays sounds at 0.55 and streams the songs, which loop.", "",
             "## Sounds (16-bit mono WAV, 44.1 kHz)", "",
             "| file | length | peak | what it is |", "|---|---|---|---|"]
    for name, what in sorted(make_game_sounds.SOUNDS.items()):
        rel = "assets/sounds/%s.wav" % name
        data, rate, _ = read_wav(os.path.join(ROOT, rel))
        lines.append("| `%s` | %.2f s | %s | %s |" % (rel, len(data) / rate, level(data), what))
    lines += ["", "## Songs (stereo Ogg Vorbis, seamless loops of whole bars)", "",
              "| file | length | peak | meter, tempo | bars | instruments | what it is |",
              "|---|---|---|---|---|---|---|"]
    for path in sorted(glob.glob(os.path.join(HERE, "music", "*.score"))):
        song = score.read(path)
        with open(path, encoding="utf-8") as f:
            mood = f.readline().lstrip("# ").strip()
        rel = "assets/music/%s.ogg" % song.name
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "song.wav")
            subprocess.run(["oggdec", "-Q", "-o", wav, os.path.join(ROOT, rel)], check=True)
            data, rate, channels = read_wav(wav)
        kinds = sorted({i["kind"] for i in song.instruments.values()})
        lines.append("| `%s` | %.2f s | %s | %d/%d, %g | %d | %s | %s (score `tools/music/%s`) |"
                     % (rel, len(data) / channels / rate, level(data), song.beats, song.unit, song.tempo,
                        song.bars, ", ".join(kinds), mood, os.path.basename(path)))
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", args.out)


if __name__ == "__main__":
    main()
