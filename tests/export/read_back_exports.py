#!/usr/bin/env python3
"""Independent read-back of the exported files.

Runs the writer program into a fresh folder, then loads every SMF and VSQ it
wrote with mido and checks them against the JSON beside each file: the track
layout, the tempo, the note pairs, the pitch-bend-range settings, the pitch
bend and expression or dynamics values. For a VSQ the score text is put back
together from its "DM:nnnn:" text events, compared with the text the writer
assembled, and parsed as sections of key=value lines.

usage: read_back_exports.py WRITER_PROGRAM OUTPUT_FOLDER
"""

import json
import os
import re
import shutil
import subprocess
import sys

try:
    import mido
except ImportError:
    sys.exit("read_back_exports.py needs the mido package (Debian: python3-mido)")

TEMPO_150_BPM = 400000  # microseconds per quarter note
TICKS_PER_QUARTER = 480


class Mismatch(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Mismatch(what)


def absolute(track):
    """(absolute tick, message) for every message of a track."""
    tick = 0
    for message in track:
        tick += message.time
        yield tick, message


def check_smf(path, expected):
    midi = mido.MidiFile(path)
    expect(midi.type == 0, "format 0")
    expect(midi.ticks_per_beat == TICKS_PER_QUARTER, "480 ticks per quarter note")
    expect(len(midi.tracks) == 1, "one track")
    events = list(absolute(midi.tracks[0]))
    first_tick, first = events[0]
    expect(first.type == "set_tempo" and first.tempo == TEMPO_150_BPM and first_tick == 0,
           "tempo first")
    expect(events[-1][1].type == "end_of_track", "end of track last")

    notes, open_notes, ranges, bends, expression = [], {}, [], [], []
    controllers = []
    for tick, message in events[1:-1]:
        expect(getattr(message, "channel", 0) == 0, "channel 1")
        if message.type == "note_on":
            expect(message.velocity == 64, "note-on velocity 64")
            expect(message.note not in open_notes, "no overlapping note")
            open_notes[message.note] = tick
        elif message.type == "note_off":
            expect(message.velocity == 64, "note-off velocity 64")
            expect(message.note in open_notes, "note-off after its note-on")
            notes.append([open_notes.pop(message.note), tick, message.note])
        elif message.type == "pitchwheel":
            bends.append([tick, message.pitch])
        elif message.type == "control_change" and message.control == 11:
            expression.append([tick, message.value])
        elif message.type == "control_change":
            controllers.append((tick, message.control, message.value))
        else:
            raise Mismatch("unexpected message %s" % message)
    expect(not open_notes, "every note ends")

    expect(len(controllers) % 3 == 0, "range settings come in threes")
    for i in range(0, len(controllers), 3):
        (t1, c1, v1), (t2, c2, v2), (t3, c3, v3) = controllers[i:i + 3]
        expect((c1, v1, c2, v2, c3) == (101, 0, 100, 0, 6) and t1 == t2 == t3,
               "registered parameter 0 then data entry")
        ranges.append([t1, v3])

    expect(notes == expected["notes"], "notes %s != %s" % (notes, expected["notes"]))
    expect(ranges == [[t, min(s, 127)] for t, s in expected["ranges"]], "pitch-bend ranges")
    expect(bends == [[t, max(-8192, min(8191, v))] for t, v in expected["bends"]], "pitch bend")
    expect(expression == expected["dynamics"], "expression")


def sections(text):
    """{section name: [(key, value), ...]} of the score text, in order."""
    result, current = {}, None
    for line in text.split("\n")[:-1]:
        heading = re.fullmatch(r"\[(.+)\]", line)
        if heading:
            current = heading.group(1)
            expect(current not in result, "section %s once" % current)
            result[current] = []
            continue
        expect(current is not None and "=" in line, "key=value line: %r" % line)
        key, value = line.split("=", 1)
        result[current].append((key, value))
    return result


def check_vsq(path, expected, assembled):
    midi = mido.MidiFile(path, charset="latin1")
    expect(midi.type == 1, "format 1")
    expect(midi.ticks_per_beat == TICKS_PER_QUARTER, "480 ticks per quarter note")
    expect(len(midi.tracks) == 2, "two tracks")

    master = [m for m in midi.tracks[0]]
    expect([m.type for m in master] == ["track_name", "set_tempo", "time_signature",
                                        "end_of_track"], "master track messages")
    expect(master[0].name == "Master Track", "master track name")
    expect(master[1].tempo == TEMPO_150_BPM, "tempo")
    signature = master[2]
    expect((signature.numerator, signature.denominator, signature.clocks_per_click,
            signature.notated_32nd_notes_per_beat) == (4, 4, 24, 8), "time signature")
    expect(all(m.time == 0 for m in master), "master events at tick 0")

    voice = list(midi.tracks[1])
    expect(voice[0].type == "track_name" and voice[0].name == "Voice1", "voice track name")
    expect(voice[-1].type == "end_of_track", "voice track end")
    text = b""
    for number, message in enumerate(voice[1:-1]):
        expect(message.type == "text" and message.time == 0, "text events only")
        data = message.text.encode("latin1")
        prefix = ("DM:%04d:" % number).encode("ascii")
        expect(data.startswith(prefix), "chunk %d prefix" % number)
        chunk = data[len(prefix):]
        last = number == len(voice) - 3
        expect(len(chunk) == 119 or (last and 0 < len(chunk) <= 119), "chunk %d size" % number)
        text += chunk
    expect(text == assembled, "reassembled text equals the assembled one")

    score = sections(text.decode("cp932", errors="replace"))
    expect(list(score)[:3] == ["Common", "Master", "Mixer"], "leading sections")
    events = score["EventList"]
    expect(events[0] == ("0", "ID#0000") and events[-1] == (str(expected["endTick"]), "EOS"),
           "event list ends")
    notes = []
    for k, (tick, ident) in enumerate(events[1:-1], start=1):
        expect(ident == "ID#%04d" % k, "event %d numbered" % k)
        fields = dict(score[ident])
        expect(fields["Type"] == "Anote" and fields["LyricHandle"] == "h#%04d" % k, "note fields")
        lyric = dict(score["h#%04d" % k])["L0"]
        expect(re.fullmatch(r'".*","[^"]*",1\.000000,(0,0|64,0|64,0,0)', lyric), "lyric handle")
        start = int(tick)
        notes.append([start, start + int(fields["Length"]), int(fields["Note#"])])
    expect(notes == expected["notes"], "notes %s != %s" % (notes, expected["notes"]))
    as_pairs = lambda name: [[int(k), int(v)] for k, v in score[name]]
    expect(as_pairs("PitchBendBPList") == expected["bends"], "pitch bend")
    expect(as_pairs("PitchBendSensBPList") == expected["ranges"], "pitch-bend ranges")
    expect(as_pairs("DynamicsBPList") == expected["dynamics"], "dynamics")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    writer, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder], check=True)

    checked, failures = 0, []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        try:
            if name.endswith(".mid"):
                with open(path + ".json") as f:
                    check_smf(path, json.load(f))
            elif name.endswith(".vsq"):
                with open(path + ".json") as f:
                    expected = json.load(f)
                with open(path + ".txt", "rb") as f:
                    check_vsq(path, expected, f.read())
            else:
                continue
            checked += 1
        except (Mismatch, OSError, ValueError, KeyError, IndexError, EOFError) as error:
            failures.append("%s: %s" % (name, error))
    for failure in failures:
        print("MISMATCH", failure)
    print("read back %d files, %d mismatches" % (checked, len(failures)))
    if checked < 2:
        print("MISMATCH the writer produced no files to read back")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
