#pragma once
// The files one command writes: the project, the VSQ, SMF, USTX, MusicXML and
// label exports and the picture of the views. All are written under staging names first and moved
// to their own names only when every one of them succeeded, so a failing
// command leaves no new or half-written file behind and replaces none.

#include <string>
#include <string_view>
#include <vector>

#include "cli/console_host.h"
#include "cli/picture_module.h"
#include "cli/view_picture.h"
#include "export/musicxml_writer.h"
#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "project/voice_project.h"

namespace talvoro {

enum class OutputKind { project, vsq, smf, ustx, musicXml, labels, picture };

// The output path that means standard output, where a command writes one file.
inline constexpr std::string_view standardOutputName = "-";

struct OutputRequest {
  OutputKind kind;
  std::string path;
};

// The tempo and the MusicXML grid of the score exports, and whether the SMF
// carries lyrics.
struct ScoreLayout {
  double bpm = scoreQuartersPerMinute;
  int grid = defaultNotationGrid;
  bool midLyrics = false;
};

// What writeOutputs did: whether every file was written and, when one was
// not, what the document's writer of that file returned (already shown;
// nothing when the writer did its part and the file failed around it).
struct OutputsWritten {
  bool written = false;
  Outcome failedWrite;
  explicit operator bool() const { return written; }
};

// Every destination is checked before anything is written, and the files
// move into place as one set: when one cannot, those moved before it are
// put back. The picture needs the opened picture module, `pictures`. Reports
// each written file ("wrote PATH") and each failure through `host`.
OutputsWritten writeOutputs(VoiceProject& project, ConsoleHost& host,
                            const std::vector<OutputRequest>& requests,
                            const ViewRange& pictureRange, const ScoreLayout& score = {},
                            PictureModule* pictures = nullptr);

// The requests whose files can hold the project's syllables: a project file
// holds 1000, a VSQ the score text of 10000 text events, an SMF what its
// export buffer takes; the labels, USTX, MusicXML and the picture hold any
// number. Each one left out is noted by name with the limit that stops it.
std::vector<OutputRequest> outputsHoldingTake(const VoiceProject& project, ConsoleHost& host,
                                              const std::vector<OutputRequest>& requests,
                                              const ScoreLayout& score);

// Whether any request is a score export (VSQ, SMF, USTX, MusicXML).
bool wantsScore(const std::vector<OutputRequest>& requests);

// Refuses a list in which two outputs share a path; says which through `host`.
bool outputsAreDistinct(ConsoleHost& host, const std::vector<OutputRequest>& requests);

// Refuses a list in which an output would replace one of the command's input
// files; says which through `host`. (writeOutputs itself refuses to replace
// the project's recording.)
bool outputsSpareInputs(ConsoleHost& host, const std::vector<OutputRequest>& requests,
                        const std::vector<std::string>& inputs);

}  // namespace talvoro
