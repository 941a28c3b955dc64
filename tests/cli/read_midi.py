#!/usr/bin/env python3
"""Prints what an independent MIDI reader (mido) finds in a file, one fact a line:

    format 0
    division 480
    track 0 Voice1
    note 57 120 240        (key, start tick, end tick)
    text 131               (bytes of a text event)
"""

import sys

import mido


def main():
    midi = mido.MidiFile(sys.argv[1])
    print("format %d" % midi.type)
    print("division %d" % midi.ticks_per_beat)
    for index, track in enumerate(midi.tracks):
        print("track %d %s" % (index, track.name))
        tick = 0
        started = {}
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                started[message.note] = tick
            elif message.type == "note_off" or (message.type == "note_on" and
                                                message.velocity == 0):
                print("note %d %d %d" % (message.note, started.pop(message.note, -1), tick))
            elif message.type == "text":
                print("text %d" % len(message.text))


if __name__ == "__main__":
    main()
