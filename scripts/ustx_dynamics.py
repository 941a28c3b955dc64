#!/usr/bin/env python3
"""What OpenUtau would make of a USTX file's dynamics, on a take with known F0.

OpenUtau reads `dyn` in tenths of a decibel, linear between points (rounded)
and 0 outside them; -240, the curve's minimum, is silence; it sings from 150 ms
before each note's position (the consonant's lead-in) to the note's end.
With the frame truth of the take ("time,f0" per line, 0 unvoiced, -1 not
scored) the script prints, for the truly voiced frames inside the notes, how
many are at silence and the median gain, and how many notes are silent
somewhere in their lead-in or inside.

usage: ustx_dynamics.py TAKE.ustx TRUTH.csv [--name NAME]
"""

import bisect
import csv
import sys

import yaml

SILENCE = -240
LEAD_IN_SECONDS = 0.150


def gain_at(xs, ys, tick):
    if not xs or tick < xs[0] or tick > xs[-1]:
        return 0
    i = bisect.bisect_right(xs, tick)
    if i == len(xs):
        return ys[-1]
    x0, x1, y0, y1 = xs[i - 1], xs[i], ys[i - 1], ys[i]
    return round(y0 + (y1 - y0) * (tick - x0) / (x1 - x0))


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    name = arguments[arguments.index("--name") + 1] if "--name" in arguments else arguments[0]
    with open(arguments[0], encoding="utf-8") as text:
        project = yaml.safe_load(text)
    ticks_per_second = project["tempos"][0]["bpm"] * 480 / 60.0
    part = project["voice_parts"][0]
    xs, ys = [], []
    for curve in part.get("curves") or []:
        if curve["abbr"] == "dyn":
            xs, ys = curve["xs"], curve["ys"]
    notes = [(n["position"], n["position"] + n["duration"]) for n in part["notes"]]
    lead = LEAD_IN_SECONDS * ticks_per_second
    silent_notes = sum(
        any(gain_at(xs, ys, t) <= SILENCE for t in range(int(max(0, start - lead)), end))
        for start, end in notes)
    starts = [start for start, _ in notes]
    gains = []
    with open(arguments[1]) as truth:
        for row in csv.DictReader(truth):
            if float(row["f0"]) <= 0:
                continue
            tick = float(row["time"]) * ticks_per_second
            i = bisect.bisect_right(starts, tick) - 1
            if i < 0 or tick >= notes[i][1]:
                continue
            gains.append(gain_at(xs, ys, tick))
    gains.sort()
    median = gains[len(gains) // 2] / 10.0 if gains else float("nan")
    print("%s: %d notes, %d of %d voiced frames inside notes at silence, %d notes silent in "
          "the note or its lead-in, median inside notes %.1f dB" %
          (name, len(notes), sum(g <= SILENCE for g in gains), len(gains), silent_notes, median))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
