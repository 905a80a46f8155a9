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
  declares_600s.flac  42 bytes: a FLAC header that declares 600 s of stereo
                      at 384 kHz (460800000 samples) and no audio after it
  declares_601s_mono.flac  42 bytes: a FLAC header that declares 601 s of
                      mono at 8 kHz (4808000 samples) and no audio after it
  declares_limit.flac 42 bytes: a FLAC header that declares 8388608 stereo
                      frames at 44.1 kHz (16777216 samples, as many as a
                      decoded sound may hold) and no audio after it
  silence_3min.flac   3 KB: 9000000 stereo frames of silence at 48 kHz
                      (187.5 s, 36 MB decoded), in 150 frames of 60000
                      samples a channel, each channel a constant

WAV files are written with Python's wave module; the Ogg file with oggenc
(vorbis-tools) at a fixed stream serial number; the FLAC files by hand
(header, frames and checksums), so a run gives the same files each time.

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


def flac_header(rate, channels, total, block):
    """"fLaC" and its one metadata block, STREAMINFO: 16-bit samples, blocks
    of `block` samples, `total` samples a channel, no checksum of the audio."""
    info = struct.pack(">HH", block, block) + bytes(6)
    bits = (rate << 44) | ((channels - 1) << 41) | (15 << 36) | total
    info += bits.to_bytes(8, "big") + bytes(16)
    return b"fLaC" + bytes([0x80, 0, 0, len(info)]) + info


def crc8(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def coded_number(n):
    """A frame number in FLAC's UTF-8-like code (up to 2047 here)."""
    return bytes([n]) if n < 0x80 else bytes([0xC0 | (n >> 6), 0x80 | (n & 0x3F)])


def flac_silence(rate, frames, block):
    """A stereo FLAC of `frames` frames of silence: each block's two
    channels are constant subframes of 0."""
    out = flac_header(rate, 2, frames, block)
    for number in range(frames // block):
        # Sync, fixed block size; block size in 16 bits after the header,
        # rate and sample size from STREAMINFO; two independent channels.
        head = bytes([0xFF, 0xF8, 0x70, 0x10]) + coded_number(number) + struct.pack(">H", block - 1)
        head += bytes([crc8(head)])
        frame = head + bytes([0x00, 0x00, 0x00]) * 2
        out += frame + struct.pack(">H", crc16(frame))
    return out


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

    flacs = {
        "declares_600s.flac": flac_header(384000, 2, 600 * 384000, 4096),
        "declares_601s_mono.flac": flac_header(8000, 1, 601 * 8000, 4096),
        "declares_limit.flac": flac_header(44100, 2, 8388608, 4096),
        "silence_3min.flac": flac_silence(48000, 9000000, 60000),
    }
    for name, data in flacs.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
