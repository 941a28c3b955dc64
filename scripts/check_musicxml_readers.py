#!/usr/bin/env python3
"""Checks that two notation programs read a MusicXML score as the file says.

Each score is opened by MuseScore 3 (mscore3, headless, which writes it back
as MusicXML from what it laid out) and by verovio (npm package, run with node,
which gives its MEI). From the file and from each reader the script lists
every note and rest in order: its onset and length in quarters, its MIDI
number, its ties, its lyric and its level-1 beam (begin / continue / end), and
reports each place where a reader differs from the file.

usage: check_musicxml_readers.py [--write-with PROGRAM FOLDER] SCORE.musicxml ...

With --write-with, PROGRAM is run with FOLDER first and every *.musicxml it
writes there is checked as well. verovio is installed with npm into
build/readers/ on first use. Exit status: 0 when both readers agree with every
file, 1 on a difference, 77 when a reader is missing (a test then counts as
skipped).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READERS = os.path.join(ROOT, "build", "readers")
MEI = "{http://www.music-encoding.org/ns/mei}"
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
MISSING = 77

VEROVIO_TO_MEI = r"""
const verovio = require('verovio');
const fs = require('fs');
verovio.module.onRuntimeInitialized = function () {
  const toolkit = new verovio.toolkit();
  if (!toolkit.loadData(fs.readFileSync(process.argv[1]).toString())) process.exit(3);
  process.stdout.write(toolkit.getMEI({}));
};
"""


class Event:
    """One note or rest as a reader lays it out."""

    def __init__(self, onset, length, midi, ties, lyric, beam):
        self.onset, self.length, self.midi = onset, length, midi
        self.ties, self.lyric, self.beam = ties, lyric, beam

    def fields(self):
        return (self.onset, self.length, self.midi, self.ties, self.lyric, self.beam)

    def __str__(self):
        what = "rest" if self.midi is None else "MIDI %d" % self.midi
        return "%s at %s for %s, ties %r, lyric %r, beam %r" % (
            what, self.onset, self.length, self.ties, self.lyric, self.beam)


def musicxml_events(path):
    """The notes and rests of a MusicXML file with one part and one voice."""
    root = ET.parse(path).getroot()
    part = root.find("part")
    events, at, divisions = [], Fraction(0), 1
    for measure in part.findall("measure"):
        start = at
        for element in measure:
            if element.tag == "attributes" and element.find("divisions") is not None:
                divisions = int(element.find("divisions").text)
            elif element.tag == "backup":
                at -= Fraction(int(element.find("duration").text), divisions)
            elif element.tag == "forward":
                at += Fraction(int(element.find("duration").text), divisions)
            elif element.tag == "note":
                if element.find("chord") is not None or element.find("grace") is not None:
                    raise ValueError("%s: chords and grace notes are not expected" % path)
                length = Fraction(int(element.find("duration").text), divisions)
                pitch = element.find("pitch")
                midi = None
                if pitch is not None:
                    alter = pitch.find("alter")
                    midi = (12 * (int(pitch.find("octave").text) + 1) +
                            STEPS[pitch.find("step").text] +
                            (int(float(alter.text)) if alter is not None else 0))
                ties = " ".join(sorted(t.get("type") for t in element.findall("tie")))
                lyric = "".join(t.text or "" for t in element.findall("lyric/text"))
                beam = ""
                for b in element.findall("beam"):
                    if b.get("number", "1") == "1":
                        beam = b.text
                if midi is None:
                    ties = ""
                events.append(Event(at, length, midi, ties, lyric, beam))
                at += length
        # A measure ends where its longest voice does.
        at = max(at, start)
    return events


def mei_events(text):
    """The notes and rests of verovio's MEI, with its ties and beams."""
    root = ET.fromstring(text)
    tie_starts, tie_ends = set(), set()
    for tie in root.iter(MEI + "tie"):
        tie_starts.add(tie.get("startid", "").lstrip("#"))
        tie_ends.add(tie.get("endid", "").lstrip("#"))
    events, at = [], Fraction(0)

    def length_of(element):
        if element.tag == MEI + "mRest":
            return Fraction(4)
        base = Fraction(4, int(element.get("dur")))
        dots = int(element.get("dots", "0"))
        return base * (2 - Fraction(1, 2 ** dots))

    def walk(element, beam_members):
        nonlocal at
        for child in element:
            tag = child.tag[len(MEI):]
            if tag == "beam":
                members = [c for c in child.iter() if c.tag in (MEI + "note", MEI + "rest")]
                walk(child, members)
            elif tag in ("note", "rest", "mRest", "space"):
                length = length_of(child) if tag != "space" else Fraction(4, int(child.get("dur")))
                midi, ties, lyric, beam = None, "", "", ""
                if tag == "note":
                    accid = child.get("accid.ges") or child.get("accid") or ""
                    for a in child.iter(MEI + "accid"):
                        accid = a.get("accid.ges") or a.get("accid") or accid
                    alter = {"s": 1, "f": -1, "n": 0, "": 0}[accid]
                    midi = 12 * (int(child.get("oct")) + 1) + STEPS[child.get("pname").upper()] + alter
                    marks = []
                    identifier = child.get("{http://www.w3.org/XML/1998/namespace}id")
                    tie = child.get("tie", "")
                    if identifier in tie_starts or tie in ("i", "m"):
                        marks.append("start")
                    if identifier in tie_ends or tie in ("t", "m"):
                        marks.append("stop")
                    ties = " ".join(sorted(marks))
                    lyric = "".join(s.text or "" for s in child.iter(MEI + "syl"))
                if beam_members and child in beam_members:
                    index = beam_members.index(child)
                    beam = ("begin" if index == 0 else
                            "end" if index == len(beam_members) - 1 else "continue")
                if tag != "space":
                    events.append(Event(at, length, midi, ties, lyric, beam))
                at += length
            else:
                walk(child, beam_members)

    for measure in root.iter(MEI + "measure"):
        start = at
        for staff in measure.findall(MEI + "staff"):
            for layer in staff.findall(MEI + "layer"):
                at = start
                walk(layer, None)
    return events


def musescore_events(path, work):
    out = os.path.join(work, "musescore.musicxml")
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run(["mscore3", "-o", out, path], env=environment, capture_output=True,
                         text=True, timeout=120)
    if run.returncode != 0 or not os.path.exists(out):
        raise RuntimeError("MuseScore could not convert %s: %s" % (path, run.stderr.strip()))
    return musicxml_events(out)


def verovio_events(path):
    run = subprocess.run(["node", "-e", VEROVIO_TO_MEI, path],
                         env=dict(os.environ, NODE_PATH=os.path.join(READERS, "node_modules")),
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise RuntimeError("verovio could not load %s: %s" % (path, run.stderr.strip()))
    return mei_events(run.stdout)


def ensure_readers():
    """Whether both readers can run; installs verovio with npm when needed."""
    if shutil.which("mscore3") is None:
        print("MuseScore 3 is missing (Debian: musescore3)", file=sys.stderr)
        return False
    if shutil.which("node") is None:
        print("node is missing (Debian: nodejs)", file=sys.stderr)
        return False
    if not os.path.isdir(os.path.join(READERS, "node_modules", "verovio")):
        if shutil.which("npm") is None:
            print("npm is missing (Debian: npm), verovio cannot be installed", file=sys.stderr)
            return False
        os.makedirs(READERS, exist_ok=True)
        run = subprocess.run(["npm", "install", "--prefix", READERS, "--no-save", "verovio"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("npm could not install verovio: %s" % run.stderr.strip(), file=sys.stderr)
            return False
    return True


def compare(path, reader, file_events, read_events):
    problems = []
    for i, (want, got) in enumerate(zip(file_events, read_events)):
        if want.fields() != got.fields():
            problems.append("%s, %s, event %d: the file has %s, %s reads %s" %
                            (path, reader, i + 1, want, reader, got))
    if len(file_events) != len(read_events):
        problems.append("%s, %s: the file has %d notes and rests, %s reads %d" %
                        (path, reader, len(file_events), reader, len(read_events)))
    return problems


def main(arguments):
    scores = []
    if arguments[:1] == ["--write-with"]:
        if len(arguments) < 3:
            sys.exit(__doc__)
        program, folder = arguments[1], arguments[2]
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        subprocess.run([program, folder], check=True)
        scores += sorted(os.path.join(folder, name) for name in os.listdir(folder)
                         if name.endswith(".musicxml"))
        arguments = arguments[3:]
    scores += arguments
    if not scores:
        sys.exit(__doc__)
    if not ensure_readers():
        return MISSING
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for path in scores:
            expected = musicxml_events(path)
            for reader, events in (("MuseScore", musescore_events(path, work)),
                                   ("verovio", verovio_events(path))):
                found = compare(path, reader, expected, events)
                problems += found
                print("%s: %s reads %d notes and rests, %s" % (
                    os.path.basename(path), reader, len(events),
                    "as the file says" if not found else "%d differences" % len(found)))
    for problem in problems[:40]:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
