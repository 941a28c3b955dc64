#pragma once
// Runs one take through the program's own path and scores it: the analysis
// (as the window and the command line import a recording), the syllable
// proposals registered as `convert --auto-syllables` registers them, the notes
// the SMF export writes for them (onset and Note#), once without lyrics and
// once with the take's true lyrics (one mora a note: the proposals are matched
// to their count and the lyrics poured in), the octave check of
// `--fix-octaves` over the whole track, scored frame by frame, and the notes
// of the proposals made after it, as `convert --auto-syllables --fix-octaves`
// writes them.

#include <string>
#include <vector>

#include "quality/quality_take.h"
#include "support/frame_scoring.h"
#include "support/note_scoring.h"

namespace talvoro {
class WorkerPool;
}

namespace talvoro::quality {

// A note as the export writes it.
struct ExportedNote {
  double onsetSeconds = 0.0;
  double offsetSeconds = 0.0;
  int midi = 60;
  int plainMidi = 60;  // the note pitched by the plain vote, as a syllable the user marked
};

struct TakeMeasures {
  bool analysed = false;
  std::string failure;            // why not, naming the file
  testing::NoteMatch onsets;      // proposals without lyrics, onset alone
  testing::NoteMatch notes;       // ... onset and pitch
  testing::NoteMatch lyricNotes;  // with the true lyrics, onset and pitch
  // The proposals without lyrics pitched by the plain vote over all their
  // frames (transcription/note_choice.h: mostFrequentSemitone), as the export
  // pitches them once the user has marked them (or loaded them from a file),
  // instead of on their steady part.
  testing::NoteMatch plainNotes;
  // The proposals without lyrics made after the octave check, onset and pitch.
  testing::NoteMatch fixedNotes;
  std::vector<ExportedNote> exported;       // without lyrics
  std::vector<ExportedNote> lyricExported;  // with the true lyrics
  std::vector<ExportedNote> fixedExported;  // without lyrics, after the octave check
  testing::FrameCheckScore octaveCheck;
  // True notes heard more than 6 semitones off (median of the track over the
  // note) before and after the octave check.
  int notesOffBefore = 0;
  int notesOffAfter = 0;
  bool octaveCheckScored = false;
};

// `pool` may be null (the analysis then runs on the calling thread); the
// figures are the same for any pool.
TakeMeasures measureTake(const QualityTake& take, WorkerPool* pool);

}  // namespace talvoro::quality
