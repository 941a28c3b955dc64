#!/usr/bin/env python3
"""Prints what an independent MIDI reader (mido) finds in a file, one fact a line:

    format 0
    division 480
    track 0 Voice1
    note 57 120 240        (key, start tick, end tick)
    text 131               (bytes of a text event)

With --bends also every pitch-bend event:

    bend 60714 7168        (tick, signed value)

With --score also the VSQ score text, the "DM:nnnn:" text events of a track
joined with their prefixes removed, one line of it per line:

    score 67676=ID#0001

With --lyrics the texts are read as CP932, and the lyric events and the time
signature are printed too:

    lyric 120 か          (tick, text)
    time 4/4 0            (numerator/denominator, tick)
"""

import sys

import mido


def main():
    path = sys.argv[1]
    bends = "--bends" in sys.argv[2:]
    score = "--score" in sys.argv[2:]
    lyrics = "--lyrics" in sys.argv[2:]
    midi = mido.MidiFile(path, charset="cp932") if lyrics else mido.MidiFile(path)
    print("format %d" % midi.type)
    print("division %d" % midi.ticks_per_beat)
    for index, track in enumerate(midi.tracks):
        print("track %d %s" % (index, track.name))
        tick = 0
        started = {}
        score_text = ""
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                started[message.note] = tick
            elif message.type == "note_off" or (message.type == "note_on" and
                                                message.velocity == 0):
                print("note %d %d %d" % (message.note, started.pop(message.note, -1), tick))
            elif message.type == "text":
                print("text %d" % len(message.text))
                if message.text.startswith("DM:"):
                    score_text += message.text[8:]
            elif message.type == "lyrics" and lyrics:
                print("lyric %d %s" % (tick, message.text))
            elif message.type == "time_signature" and lyrics:
                print("time %d/%d %d" % (message.numerator, message.denominator, tick))
            elif message.type == "pitchwheel" and bends:
                print("bend %d %d" % (tick, message.pitch))
        if score:
            for line in score_text.splitlines():
                print("score " + line)


if __name__ == "__main__":
    main()
