#pragma once
// The document: its recording (path, PCM layout, display envelope and the
// tracker's input, recording.h), its `tracks` (F0, volume and the tracker
// settings, tracks.h) and its `syllables` (syllable_table.h). Its view
// (view/view_state.h) belongs to the front end, its player
// (playback/player.h) to the window. Opening, saving, re-analysis and the
// edits are operations of this class; they return what happened (an Outcome,
// an OpenOutcome, a SyllableRefusal) and show or ask nothing themselves: the
// tracker's progress goes to a listener the caller passes, a moved recording
// comes back for the front end to look for.
//
// Units: an AnalysisFrame k is the time k * secondsPerFrame() (the tracker's frame
// step in whole samples over the recording's rate: 0.01 s at 44.1 kHz,
// 220 / 22050 s at 22.05 kHz); envelope columns last the recording's
// `secondsPerColumn()`.
//
// Thread affinity: the user-interface thread owns every member. A playback
// (playback/player.h) reads the recording's file through a reader of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pitch/octave_check.h"
#include "pitch/pitch_tracker.h"
#include "platform/notice.h"
#include "platform/progress_listener.h"
#include "platform/worker_pool.h"
#include "project/recording.h"
#include "project/recording_reader.h"
#include "project/recording_source.h"
#include "project/syllable_table.h"
#include "project/time_axis.h"
#include "project/tracks.h"
#include "transcription/syllable_proposals.h"

namespace talvoro {

struct EnvelopeAlongside;

// The F0 search range of the tracker, in Hz.
struct F0Limits {
  float floorHz = 0;
  float ceilingHz = 0;
};

// A loaded project's recording that is not at its stored path.
struct MissingRecording {
  std::string path;  // where the project file says it is
  Notice question;   // why it did not open and whether to look for it, for OK and Cancel
};

// What opening a recording or a project did. `limits` are the ones the
// document now holds: an import's once it has tracked, a project's once its
// file was read (even when its recording then failed). A project whose
// recording is not at its stored path fails with `missingRecording` and no
// notice: the front end asks its question, may look for the recording
// (moved_recording.h) and finishes the load with `reopenWave(newPath)`.
struct OpenOutcome {
  OpenOutcome(Outcome what, std::optional<F0Limits> heldLimits = std::nullopt)
      : outcome(std::move(what)), limits(heldLimits) {}
  Outcome outcome;
  std::optional<F0Limits> limits;
  std::optional<MissingRecording> missingRecording;
  explicit operator bool() const { return outcome.done; }
};

// A stretch of the recording, start first.
struct SecondsRange {
  float startSeconds = 0;
  float endSeconds = 0;
};

class VoiceProject {
 public:
  VoiceProject() = default;
  VoiceProject(const VoiceProject&) = delete;
  VoiceProject& operator=(const VoiceProject&) = delete;
  ~VoiceProject();

  // ---- lifecycle -------------------------------------------------------
  // A new document has no recording, no tracks, 1000 free syllable slots
  // and no selected syllable.
  // Releases everything the recording produced.
  void destroy();

  // Frame count: the tracker output's `count`, 0 without a tracker.
  std::int32_t frameCount() const;

  // ---- conversions -----------------------------------------------------
  // Halves away from zero, decided on the first decimal digit
  // (platform/round_nearest.h).
  static std::int32_t roundNearest(float x);
  // Seconds from one AnalysisFrame to the next, from the tracker's frame
  // interval and the recording's rate; every conversion between frames and
  // time goes through it. Before a recording is open, the frame interval.
  double secondsPerFrame() const;
  // roundNearest(seconds / period), the period in single precision, the
  // division in double precision rounded to single precision.
  std::int32_t secondsToFrame(float seconds) const;
  // The frame's time in single precision, frame x period.
  float frameToSeconds(std::int32_t frame) const;

  // ---- recording import ---------------------------------------------------
  // Imports a recording and tracks it; `limits` are the tracker's. The
  // tracker's messages are warnings of the outcome, before its notice. The
  // run's progress goes to `progress` when one is given.
  OpenOutcome importWave(const std::string& path, ProgressListener* progress = nullptr);
  // The same for a recording from `source` (a file, or bytes in memory).
  OpenOutcome importWave(const RecordingSource& source, ProgressListener* progress = nullptr);
  // The import's first step alone: the recording from `source` taken in, its
  // envelope and the tracker's samples read, nothing tracked (the tracks stay
  // as they were). Done, with the note of a recording that ends early and the
  // warnings of its samples, or refused with why.
  Outcome readRecording(const RecordingSource& source);
  // Opens the recording of the loaded project at `path` (where the user found
  // it), which must hold the project's data size; `path` becomes the
  // recording's path. Done, with the note of a recording that ends early when
  // it does.
  Outcome reopenWave(const std::string& path);
  // The same for a recording of `expectedDataBytes` bytes of PCM data.
  Outcome reopenWave(const std::string& path, std::int32_t expectedDataBytes);
  // The recording: where it is, its layout, its envelope and its samples.
  const Recording& recording() const { return recording_; }
  Recording& recording() { return recording_; }

  // ---- volume ------------------------------------------------------------
  void computeVolume();
  void recalcVolume();

  // ---- syllables -----------------------------------------------------------
  // Registers startSeconds..endSeconds (each rounded to its frame) with the
  // UTF-8 `lyric` in the first free slot and selects it; returns why it did not.
  SyllableRefusal registerSyllable(float startSeconds, float endSeconds, std::string_view lyric);
  // Gives the selected syllable the typed lyric, under the registration's
  // lyric rules; nothing changes without a selected syllable.
  SyllableRefusal relyricSyllable(std::string_view lyric);
  void deleteSyllable();
  // A click at `seconds` on the syllable view: selects the syllable there (or
  // none). When it was already selected, returns its range.
  std::optional<SecondsRange> pickSyllable(float seconds);
  // Drags the selected syllable's start or end to the frame of `seconds`.
  void moveSyllableStart(float seconds);
  void moveSyllableEnd(float seconds);
  // Marks the syllables just registered from proposals, each range as it was
  // registered (project/proposal_registration.h does it). A syllable still at
  // one of these ranges is an untouched proposal, whose note the writers pitch
  // on its steady part; one whose edge was moved is the user's. Kept in memory
  // only (a project file has no room for the mark): a loaded project's
  // syllables are all the user's. Marks no syllable holds any more are
  // forgotten here.
  void markProposedSyllables(std::span<const FrameRange> registered);
  bool isUntouchedProposal(const Syllable& syllable) const;

  // ---- track edits and re-analysis ----------------------------------------
  // Each returns whether the selection startSeconds..endSeconds covered any
  // frame; the front end then refreshes the views (view/view_drawing.h).
  bool clearF0(float startSeconds, float endSeconds);
  bool doubleF0(float startSeconds, float endSeconds);
  bool halveF0(float startSeconds, float endSeconds);
  // The octave check over the edit range of startSeconds..endSeconds, or over
  // the whole track when they are equal: each run it finds is doubled or
  // halved. Returns what changed; the views need a refresh when any run was.
  OctaveFixCount fixOctaves(float startSeconds, float endSeconds);
  bool clearVolume(float startSeconds, float endSeconds);
  // Runs the tracker again with `limits`; a failed run keeps the old tracks
  // (and the views need no refresh). The tracker's messages are warnings of
  // the outcome; the run's progress goes to `progress` when one is given.
  Outcome retrack(const F0Limits& limits, ProgressListener* progress = nullptr);

  // ---- project file ----------------------------------------------------------
  // The bytes a save writes.
  std::vector<std::uint8_t> projectFileBytes() const;
  Outcome saveProject(const std::string& path);
  OpenOutcome loadProject(const std::string& path);
  // The project file's `bytes`, read from `path` (which the refusals name),
  // then its recording opened at the path the file stores.
  OpenOutcome loadProject(std::span<const std::uint8_t> bytes, const std::string& path);

  // ---- the analysis' threads -------------------------------------------------
  // Threads the analysis of a recording is spread over (the envelope, the
  // tracker, the volume); null: the calling thread alone. The pool is
  // borrowed and must outlive the analysis.
  WorkerPool* workerPool() const { return workerPool_; }
  void useWorkerPool(WorkerPool* pool) { workerPool_ = pool; }

  // ---- the parts ---------------------------------------------------------------
  // The syllable table and the F0 and volume tracks, read and changed through
  // their own interfaces (syllable_table.h, tracks.h).
  const SyllableTable& syllables() const { return syllables_; }
  SyllableTable& syllables() { return syllables_; }
  const Tracks& tracks() const { return tracks_; }
  Tracks& tracks() { return tracks_; }

 private:
  // The recording at its stored path for a loaded project; nothing, and the
  // question to ask, when no file is there.
  std::optional<Outcome> openStoredRecording(std::int32_t expectedDataBytes, Notice& question);
  Outcome takeProjectRecording(RecordingOpening opening, const RecordingSource& source,
                               std::int32_t expectedDataBytes);
  // readRecording, with `alongside` (when given) run over the signal while
  // the envelope pass writes it.
  Outcome readRecording(const RecordingSource& source, EnvelopeAlongside* alongside);

  WorkerPool* workerPool_ = nullptr;
  SyllableTable syllables_;
  Tracks tracks_;
  Recording recording_;
  // The data size the loaded project file holds for its recording.
  std::int32_t projectDataBytes_ = 0;
  // The ranges of the proposals registered, sorted (markProposedSyllables).
  std::vector<FrameRange> proposedRanges_;
};

}  // namespace talvoro
