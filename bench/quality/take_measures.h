#pragma once
// Runs one take through the program's own path and scores it: the analysis
// (as the window and the command line import a recording), the syllable
// proposals registered as `convert --auto-syllables` registers them, the notes
// the SMF export writes for them (onset and Note#), once without lyrics and
// once with the take's true lyrics (one mora a note: the proposals are matched
// to their count and the lyrics poured in), and the octave check of
// `--fix-octaves` over the whole track, scored frame by frame.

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
};

struct TakeMeasures {
  bool analysed = false;
  std::string failure;                      // why not, naming the file
  testing::NoteMatch onsets;                // proposals without lyrics, onset alone
  testing::NoteMatch notes;                 // ... onset and pitch
  testing::NoteMatch lyricNotes;            // with the true lyrics, onset and pitch
  std::vector<ExportedNote> exported;       // without lyrics
  std::vector<ExportedNote> lyricExported;  // with the true lyrics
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
