#pragma once
// What an operation of the core hands back instead of showing it: done or
// not, and the notice to show for it. A notice is a reason, not a text: the
// kind of message with the values its words need (the file, the system's
// error number or a library's reason, counts and other numbers) and the kind
// of its caption. Each front end words it from its own table per language
// (src/messages/); the window shows it as a message box, the command line as
// a "caption: text" line.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

// Who owns a message box: nobody, or the main window.
enum class Owner { none, mainWindow };

// Every message the core can give. The comment names the values each reads
// from `NoticeValues` beyond `file`; `numbers` are listed in their order.
enum class MessageKind {
  // Opening a recording.
  recordingPathTooLong,         // the path does not fit the project file's field
  recordingNotOpened,           // error: not there (ENOENT, ENOTDIR) or refused by the system
  recordingNotOpenedLookFor,    // error: as recordingNotOpened, asking whether to look for it
  recordingNotAudio,            // no recording the reader knows
  recordingUnreadable,          // reason: the reader's words
  recordingChannelCount,        // numbers: channels
  recordingSampleRate,          // numbers: rate in Hz
  recordingTooLong,             // numbers: hours the project holds, hours of the file
  recordingNonFiniteSamples,    // numbers: samples read as silence
  recordingEndsEarly,           // numbers: seconds read, seconds declared
  recordingTooShort,            // too few samples for one envelope column
  recordingNoMemory,            // no memory for its envelope or samples
  recordingDiffersFromProject,  // its size is not the project's
  // The project file.
  projectNotOurs,                  // not a project file of this program
  projectWrongVersion,             // a project file of another version
  projectTruncated,                // damaged: ends early
  projectBadFrameCount,            // damaged: frame count
  projectBadSyllableCount,         // damaged: syllable count
  projectTrailingBytes,            // damaged: bytes after the last syllable
  projectUnterminatedPath,         // damaged: the recording's path has no end
  projectBadFrameInterval,         // damaged; numbers: the interval
  projectBadF0Floor,               // damaged; numbers: the floor
  projectBadF0Ceiling,             // damaged; numbers: the ceiling, the floor
  projectBadF0,                    // damaged; numbers: frame, its F0
  projectSyllableEndsBeforeStart,  // damaged; numbers: syllable (from 1), start, end frame
  projectSyllablePastTrack,        // damaged; numbers: syllable, start, end, last frame
  projectSyllableLyricUnreadable,  // damaged; numbers: syllable, start, end
  projectTooManySyllables,         // not saved; numbers: slots of the file, syllables used
  projectNotSaved,                 // error
  projectNotRead,                  // error
  // Syllables and lyrics.
  lyricNotShiftJis,
  lyricTooLong,
  syllableOverlaps,
  syllableTableFull,
  // Exports.
  vsqNotWritten,            // error
  smfNotWritten,            // error
  ustxNotWritten,           // error
  musicXmlNotWritten,       // error
  labelsNotWritten,         // error
  vsqTextTooLong,           // more text events than four-digit chunk numbers allow
  smfBufferFull,            // the MIDI buffer filled; what it holds is written
  musicXmlSyllablesMerged,  // numbers: the seconds of each syllable shorter than the grid
  // The pitch tracker's routines, each naming itself.
  trackerInitOutParams,
  trackerGetF0,
  trackerCrossfMemory,
  trackerCrossfiMemory,
  trackerDoFirMemory,
  trackerDownsampleParameters,
  trackerDownsampProblems,
  trackerInterpolationFilter,
  trackerNoDownsampledData,
  trackerNoStationarity,
  trackerLpcMemory,
  trackerWindowType,  // numbers: the type asked for
  trackerXgetWindowMemory,
  trackerWindEnergyMemory,
  trackerOrderTooHigh,     // numbers: the order wanted, the largest allowed
  trackerTooManyRequests,  // numbers: how often the path store grew
  // The sound device.
  soundDeviceMissing,
  soundDeviceRefused,  // the last kind: keep messageKindCount after it
};
inline constexpr int messageKindCount = static_cast<int>(MessageKind::soundDeviceRefused) + 1;

// What a message box's title says.
enum class CaptionKind {
  none,            // no title
  program,         // the program's name
  recording,       // a recording's own refusals
  recordingOpen,   // opening a recording
  scoreSave,       // writing a VSQ or MIDI file
  projectSave,     // saving a project
  projectOpen,     // loading a project
  tryAgain,        // an edit to do again
  trackerDriver,   // the tracker's run
  trackerRoutine,  // a routine of the tracker: the last kind, keep captionKindCount after it
};
inline constexpr int captionKindCount = static_cast<int>(CaptionKind::trackerRoutine) + 1;

struct NoticeValues {
  std::string file;             // the file it is about, "" for none
  int error = 0;                // the system's error number, 0 for none
  std::string reason;           // a library's own words, "" for none
  std::vector<double> numbers;  // in the order the kind lists them
  // What an opened recording is ("WAVE", "FLAC", "MP3", ...), "" before one
  // has opened: its refusals and notes are captioned by it.
  std::string recordingKind{};
};

struct Notice {
  MessageKind kind = MessageKind::recordingNotAudio;
  CaptionKind caption = CaptionKind::program;
  Owner owner = Owner::none;
  NoticeValues values;
};

struct Outcome {
  bool done = false;
  // The message to show; a refusal without one has nothing to say (the user
  // cancelled a question, or the refusal was already shown).
  std::optional<Notice> notice;
  // Messages shown before the notice, whatever the result (an export that
  // filled its buffer says so, then writes what it holds).
  std::vector<Notice> warnings;

  static Outcome success() { return {true, std::nullopt, {}}; }
  static Outcome failure() { return {false, std::nullopt, {}}; }
  static Outcome refused(Notice notice) { return {false, std::move(notice), {}}; }
  explicit operator bool() const { return done; }
};

}  // namespace talvoro
