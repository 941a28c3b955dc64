#!/usr/bin/env python3
"""Writes the bundled example: a short sung phrase and its label file.

Two phrases of five syllables with a breath between them, sung on known notes
by an additive voice: harmonics of the F0 shaped by the formants of the
syllable's vowel, a vibrato that sets in during each note, glides between
notes, and noise for the consonants s and k. Everything is computed with the
standard library only and is the same on every run.

    python3 examples/generate_phrase.py [OUT_DIR]

writes OUT_DIR/phrase.wav (mono, 16 bit, 22050 Hz) and OUT_DIR/phrase.txt
(start<TAB>end<TAB>lyric per line, UTF-8), OUT_DIR defaulting to the folder of
this script.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
BLOCK = 64  # samples between updates of the harmonic amplitudes

# (lyric, consonant, vowel, MIDI note, seconds)
PHRASES = [
    [("あ", "", "a", 67, 0.4), ("お", "", "o", 69, 0.4), ("い", "", "i", 67, 0.4),
     ("そ", "s", "o", 64, 0.4), ("ら", "r", "a", 62, 0.8)],
    [("し", "s", "i", 64, 0.4), ("ろ", "r", "o", 67, 0.4), ("い", "", "i", 69, 0.4),
     ("く", "k", "u", 62, 0.4), ("も", "m", "o", 60, 0.8)],
]
LEAD_SECONDS = 0.3
BREATH_SECONDS = 0.5
TAIL_SECONDS = 0.3

# Formant frequencies and bandwidths in Hz, and relative gains.
VOWELS = {
    "a": ((800, 80, 1.0), (1200, 90, 0.6), (2600, 120, 0.2)),
    "i": ((300, 60, 1.0), (2300, 100, 0.5), (3000, 120, 0.3)),
    "u": ((350, 60, 1.0), (1300, 90, 0.3), (2400, 120, 0.1)),
    "e": ((500, 70, 1.0), (1900, 100, 0.5), (2600, 120, 0.25)),
    "o": ((450, 70, 1.0), (800, 80, 0.7), (2600, 120, 0.1)),
    "m": ((250, 60, 1.0), (1100, 100, 0.05), (2300, 120, 0.02)),
}

VIBRATO_HZ = 5.5
VIBRATO_SEMITONES = 0.3
VIBRATO_ONSET = 0.15  # seconds into a note before the vibrato starts
VIBRATO_RAMP = 0.15   # seconds it takes to reach its full depth
GLIDE_SECONDS = 0.025  # time constant of the pitch glide between notes


def midi_to_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Noise:
    """Linear congruential noise in -1 .. 1, the same sequence on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return self.state / 1073741824.0 - 1.0


def schedule():
    """Syllables with absolute times, and the spans of the two phrases."""
    syllables = []
    t = LEAD_SECONDS
    for index, phrase in enumerate(PHRASES):
        if index > 0:
            t += BREATH_SECONDS
        for lyric, consonant, vowel, note, seconds in phrase:
            syllables.append({"lyric": lyric, "consonant": consonant, "vowel": vowel,
                              "note": note, "start": t, "end": t + seconds})
            t += seconds
    return syllables, t + TAIL_SECONDS


def envelope_gain(frequency, formants):
    gain = 0.0
    for centre, bandwidth, weight in formants:
        x = (frequency - centre) / bandwidth
        gain += weight / (1.0 + x * x)
    return gain + 0.01


def mixed_formants(a, b, share):
    return tuple((fa + (fb - fa) * share, ba + (bb - ba) * share, ga + (gb - ga) * share)
                 for (fa, ba, ga), (fb, bb, gb) in zip(a, b))


def synthesise():
    syllables, total_seconds = schedule()
    count = int(total_seconds * RATE)
    samples = [0.0] * count
    noise = Noise(20240601)
    phase = 0.0
    log_f0 = math.log(midi_to_hz(syllables[0]["note"]))
    glide = 1.0 - math.exp(-1.0 / (GLIDE_SECONDS * RATE))
    amplitudes = []
    previous_high = 0.0

    def syllable_at(t):
        for s in syllables:
            if s["start"] <= t < s["end"]:
                return s
        return None

    for n in range(count):
        t = n / RATE
        s = syllable_at(t)
        voice = 0.0
        unvoiced = 0.0
        if s is not None:
            into = t - s["start"]
            left = s["end"] - t
            # Pitch: glide towards the note, vibrato after the onset.
            log_f0 += (math.log(midi_to_hz(s["note"])) - log_f0) * glide
            depth = min(max((into - VIBRATO_ONSET) / VIBRATO_RAMP, 0.0), 1.0)
            bend = VIBRATO_SEMITONES * depth * math.sin(2 * math.pi * VIBRATO_HZ * into)
            f0 = math.exp(log_f0) * 2.0 ** (bend / 12.0)
            phase = (phase + 2 * math.pi * f0 / RATE) % (2 * math.pi)

            # Loudness: fade in at a phrase start, out at a phrase end, dips
            # for consonants.
            first = all(o["end"] != s["start"] for o in syllables)
            last = all(o["start"] != s["end"] for o in syllables)
            level = 1.0
            if first:
                level *= min(into / 0.04, 1.0)
            if last:
                level *= min(left / 0.08, 1.0)
            consonant = s["consonant"]
            formants = VOWELS[s["vowel"]]
            if consonant == "s":
                if into < 0.07:
                    level *= 0.0
                    unvoiced = 0.25 * min(into / 0.01, 1.0) * min((0.07 - into) / 0.01, 1.0)
                else:
                    level *= min((into - 0.07) / 0.02, 1.0)
            elif consonant == "k":
                if into < 0.035:
                    level *= 0.0
                    unvoiced = 0.35 if 0.02 < into else 0.0
                else:
                    level *= min((into - 0.035) / 0.015, 1.0)
            elif consonant == "r":
                level *= 0.35 + 0.65 * min(abs(into - 0.02) / 0.02, 1.0)
            elif consonant == "m":
                share = min(max((into - 0.05) / 0.03, 0.0), 1.0)
                formants = mixed_formants(VOWELS["m"], formants, share)
                level *= 0.5 + 0.5 * share

            if n % BLOCK == 0 or not amplitudes:
                amplitudes = []
                h = 1
                while h * f0 < 5000.0:
                    amplitudes.append(envelope_gain(h * f0, formants) / h ** 0.5)
                    h += 1
            for h, amplitude in enumerate(amplitudes, start=1):
                voice += amplitude * math.sin(h * phase)
            voice *= level
        elif syllables[4]["end"] <= t < syllables[5]["start"]:
            # The breath between the phrases: faint, swelling noise.
            into = t - syllables[4]["end"]
            unvoiced = 0.02 * math.sin(math.pi * into / BREATH_SECONDS)
        if unvoiced:
            white = noise.next()
            high = white - previous_high  # first difference: a brighter hiss
            previous_high = white
            voice += unvoiced * high
        samples[n] = voice

    peak = max(abs(v) for v in samples) or 1.0
    scale = 0.6 * 32767 / peak
    pcm = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v * scale)))))
                   for v in samples)
    return pcm, syllables


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out_dir, exist_ok=True)
    pcm, syllables = synthesise()
    with wave.open(os.path.join(out_dir, "phrase.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm)
    with open(os.path.join(out_dir, "phrase.txt"), "w", encoding="utf-8", newline="\n") as out:
        for s in syllables:
            out.write("%.6f\t%.6f\t%s\n" % (s["start"], s["end"], s["lyric"]))


if __name__ == "__main__":
    main()
