"""Reads a song score (`*.score` beside this file).

A score is plain text; `#` at the start of a word starts a comment (F#4 is a note). Lines:

  song NAME                     the song's name (also its file name)
  meter BEATS/UNIT              e.g. 3/4, 6/8; a bar holds BEATS/UNIT of a whole note
  tempo BPM                     beats per minute; the beat is the quarter note,
                                and the dotted quarter in 6/8
  steps N                       grid steps per beat, the unit of every length
  swing S                       optional: every odd step starts S of a step late
  instrument NAME KIND [pan P] [gain G] [figure TOKENS...]
                                a voice; KIND picks its sound (see synth.py; "kit"
                                for a voice of drum letters only). A
                                voice with a figure plays it in every bar over
                                the pattern's chords
  pattern NAME                  starts a pattern; the lines under it are
    chords | C | G7 | Am:3 F:3 |    one chord per bar, or chords with lengths
    VOICE  | E5:2 G5:2 .:2 | ...    notes of a voice: NOTE:LENGTH, '.' a rest,
                                    NOTE+NOTE a chord, a drum letter for kits
  order NAME NAME ...           the patterns in play order; the song loops
                                from its end to its start

Figure tokens: DEGREE.OCTAVE:LENGTH (DEGREE a chord tone 1, 3, 5, 7, or
several, as 135) or a rest '.:LENGTH' or a drum letter 'k:1'. Every bar of
every line must add up to a whole bar of steps: the reader says where not.
"""

import os
import re

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_KINDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
               "maj7": (0, 4, 7, 11), "dim": (0, 3, 6), "sus4": (0, 5, 7), "aug": (0, 4, 8)}


class ScoreError(Exception):
    pass


def midi(note):
    """MIDI number of a note name such as C4, F#3 or Bb5."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", note)
    if not m:
        raise ValueError("not a note: %r" % note)
    return 12 * (int(m.group(3)) + 1) + NOTE_NAMES[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]


def chord_tones(name):
    """Pitch classes of a chord name (root first) as semitones above C."""
    m = re.fullmatch(r"([A-G][#b]?)(m7|maj7|m|7|dim|sus4|aug)?", name)
    if not m:
        raise ValueError("not a chord: %r" % name)
    root = midi(m.group(1) + "0") - 12
    return [root + i for i in CHORD_KINDS[m.group(2) or ""]]


class Song:
    def __init__(self):
        self.name = None
        self.beats, self.unit = 4, 4
        self.tempo = 120
        self.steps = 2
        self.swing = 0.0
        self.instruments = {}     # name: dict(kind, pan, gain, figure)
        self.patterns = {}        # name: dict(chords=[bars], voices={name: [bars]})
        self.order = []

    @property
    def beats_per_bar(self):
        """Beats of the tempo in one bar: 6/8 counts two dotted quarters."""
        return self.beats // 3 if self.unit == 8 and self.beats % 3 == 0 else self.beats

    @property
    def steps_per_bar(self):
        return self.beats_per_bar * self.steps

    @property
    def bar_seconds(self):
        return self.beats_per_bar * 60.0 / self.tempo

    @property
    def bars(self):
        return sum(len(self.patterns[p]["chords"]) for p in self.order)


def _bars(text, where):
    parts = text.split("|")
    if parts and not parts[0].strip():
        parts = parts[1:]
    if parts and not parts[-1].strip():
        parts = parts[:-1]
    return [p.split() for p in parts]


def _token(tok, where):
    if ":" not in tok:
        raise ScoreError("%s: %r has no length (write NOTE:STEPS)" % (where, tok))
    what, length = tok.rsplit(":", 1)
    return what, int(length)


def _check_bar(tokens, steps, where):
    total = sum(_token(t, where)[1] for t in tokens)
    if total != steps:
        raise ScoreError("%s: the bar holds %d steps, not %d" % (where, total, steps))


def read(path):
    song = Song()
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = "%s:%d" % (os.path.basename(path), number)
            line = re.sub(r"(^|\s)#.*", "", raw).rstrip()
            if not line.strip():
                continue
            word, _, rest = line.strip().partition(" ")
            rest = rest.strip()
            if word == "song":
                song.name = rest
            elif word == "meter":
                song.beats, song.unit = (int(v) for v in rest.split("/"))
            elif word == "tempo":
                song.tempo = float(rest)
            elif word == "steps":
                song.steps = int(rest)
            elif word == "swing":
                song.swing = float(rest)
            elif word == "instrument":
                fields = rest.split()
                inst = dict(kind=fields[1], pan=0.0, gain=0.5, figure=None)
                i = 2
                while i < len(fields):
                    if fields[i] in ("pan", "gain"):
                        inst[fields[i]] = float(fields[i + 1])
                        i += 2
                    elif fields[i] == "figure":
                        inst["figure"] = fields[i + 1:]
                        _check_bar(inst["figure"], song.steps_per_bar, where)
                        break
                    else:
                        raise ScoreError("%s: unknown instrument option %r" % (where, fields[i]))
                song.instruments[fields[0]] = inst
            elif word == "pattern":
                current = song.patterns.setdefault(rest, dict(chords=[], voices={}))
            elif word == "order":
                song.order = rest.split()
            elif current is not None and word == "chords":
                for bar in _bars(rest, where):
                    _check_bar([t if ":" in t else t + ":%d" % song.steps_per_bar for t in bar],
                               song.steps_per_bar, where)
                    current["chords"].append([t if ":" in t else t + ":%d" % song.steps_per_bar for t in bar])
            elif current is not None and word in song.instruments:
                bars = _bars(rest, where)
                for bar in bars:
                    _check_bar(bar, song.steps_per_bar, where)
                current["voices"].setdefault(word, []).extend(bars)
            else:
                raise ScoreError("%s: cannot read %r" % (where, line.strip()))
    for name, p in song.patterns.items():
        for voice, bars in p["voices"].items():
            if len(bars) != len(p["chords"]):
                raise ScoreError("%s: pattern %s: voice %s has %d bars, the chords %d"
                                 % (path, name, voice, len(bars), len(p["chords"])))
    for p in song.order:
        if p not in song.patterns:
            raise ScoreError("%s: order names an unknown pattern %r" % (path, p))
    if not song.name or not song.order:
        raise ScoreError("%s: a score needs a song name and an order" % path)
    return song
