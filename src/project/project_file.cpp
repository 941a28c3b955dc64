// The project file (.tlo): the WAV file's path and data size, the F0 limits
// and frame interval, the F0 and volume tracks and the used syllables.
//
// Layout, little-endian, no padding (N frames, S syllables), 290 + 8N + 18S bytes:
//   0    8    magic "tlo00.01" (kind "tlo", version "00.01")
//   8    1    0, terminating the magic
//   9    1    reserved, written 0, not read
//   10   256  wavePath, NUL-terminated
//   266  4    dataBytes of the WAV data chunk (int32)
//   270  4    f0FloorHz (float)      274  4  f0CeilingHz (float)
//   278  4    frameInterval (float), seconds: F0Params::frameIntervalSeconds
//   282  4    N (int32)
//   286  8N   per frame: F0 (float), then the volume group: the volume of this
//             frame and of the next three (0 past the last frame)
//   +    4    S (int32)
//   +    18S  per used slot in slot order: start, end (int32), lyric (10 bytes)
//
// Saving writes a temporary file beside the target and renames it over the
// target only when every byte reached the disk. Loading checks the whole file
// against its counts before it changes the project or opens the recording.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_file.h"

#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/little_endian.h"
#include "platform/regular_file.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr char projectMagic[] = "tlo00.01";
constexpr std::int64_t magicBytes = 10;
constexpr std::int64_t headerBytes = 286;  // up to and including N
constexpr std::int64_t frameRecordBytes = 8;
constexpr std::int64_t syllableRecordBytes = 18;
constexpr std::int64_t syllableCountBytes = 4;

using le::getFloat;
using le::getInt32;
using le::putFloat;
using le::putInt32;

// ---- reading -----------------------------------------------------------------

// Closes a descriptor when the loader returns, by whichever path.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// Reads up to `length` bytes; returns how many arrived (fewer only at the end
// of the file), or -1 with errno set.
std::int64_t readUpTo(int fd, std::uint8_t* buffer, std::int64_t length) {
  std::int64_t done = 0;
  while (done < length) {
    const ssize_t got = ::read(fd, buffer + done, static_cast<std::size_t>(length - done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

using ProjectImage = ProjectFileContents;

bool isCp932LeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

// A lyric field without its NUL (a lyric of ten bytes) keeps its first nine
// bytes, less a first half of a double-byte character at the cut.
void terminateLyric(std::array<char, lyricBytes>& lyric) {
  if (std::memchr(lyric.data(), 0, lyric.size()) != nullptr) return;
  int kept = 0;
  while (kept < lyricBytes - 1) {
    const auto byte = static_cast<std::uint8_t>(lyric[kept]);
    const int width = isCp932LeadByte(byte) ? 2 : 1;
    if (kept + width > lyricBytes - 1) break;
    kept += width;
  }
  std::fill(lyric.begin() + kept, lyric.end(), '\0');
}

// The layout checked against its own counts: what the bytes hold, or why
// they are no project file.
ProjectFileFault readProjectImage(std::span<const std::uint8_t> bytes, ProjectImage& image) {
  const auto fileBytes = static_cast<std::int64_t>(bytes.size());
  if (fileBytes < 3 || std::memcmp(bytes.data(), projectMagic, 3) != 0) {
    return ProjectFileFault::wrongKind;
  }
  if (fileBytes < 8) return ProjectFileFault::truncated;
  if (std::memcmp(bytes.data() + 3, projectMagic + 3, 5) != 0) {
    return ProjectFileFault::wrongVersion;
  }
  if (fileBytes < headerBytes) return ProjectFileFault::truncated;

  const std::uint8_t* field = bytes.data() + magicBytes;
  std::memcpy(image.wavePath.data(), field, wavePathBytes);
  if (std::memchr(image.wavePath.data(), 0, wavePathBytes) == nullptr) {
    return ProjectFileFault::unterminatedPath;
  }
  field += wavePathBytes;
  image.dataBytes = getInt32(field);
  image.f0FloorHz = getFloat(field + 4);
  image.f0CeilingHz = getFloat(field + 8);
  image.frameIntervalSeconds = getFloat(field + 12);
  const std::int32_t frames = getInt32(field + 16);

  // The frame records must lie inside the file before anything is allocated.
  if (frames < 0) return ProjectFileFault::badFrameCount;
  const std::int64_t frameBytes = frameRecordBytes * frames;
  if (headerBytes + frameBytes + syllableCountBytes > fileBytes) {
    return ProjectFileFault::truncated;
  }
  image.f0.resize(static_cast<std::size_t>(frames));
  image.volume.resize(static_cast<std::size_t>(frames));
  const std::uint8_t* records = bytes.data() + headerBytes;
  for (std::int32_t i = 0; i < frames; ++i) {
    const std::uint8_t* record = records + frameRecordBytes * i;
    image.f0[i] = getFloat(record);
    image.volume[i] = static_cast<std::int8_t>(record[4]);  // byte 0 of the volume group
  }

  const std::int64_t countAt = headerBytes + frameBytes;
  const std::int32_t syllableCount = getInt32(bytes.data() + countAt);
  if (syllableCount < 0 || syllableCount > syllableSlotCount) {
    return ProjectFileFault::badSyllableCount;
  }
  const std::int64_t syllablesAt = countAt + syllableCountBytes;
  const std::int64_t syllableBytes = syllableRecordBytes * syllableCount;
  if (syllablesAt + syllableBytes > fileBytes) return ProjectFileFault::truncated;
  image.syllables.resize(static_cast<std::size_t>(syllableCount));
  for (std::int32_t i = 0; i < syllableCount; ++i) {
    const std::uint8_t* record = bytes.data() + syllablesAt + syllableRecordBytes * i;
    Syllable& slot = image.syllables[i];
    slot.startFrame = getInt32(record);
    // Saving writes used slots only; a negative start is damage. The slot stays
    // free (start -1), so that registering can use it again.
    if (slot.startFrame < 0) {
      slot = Syllable{};
      continue;
    }
    slot.endFrame = getInt32(record + 4);
    std::memcpy(slot.lyric.data(), record + 8, lyricBytes);
    terminateLyric(slot.lyric);
  }
  if (syllablesAt + syllableBytes < fileBytes) return ProjectFileFault::trailingBytes;
  return ProjectFileFault::none;
}

// The bytes the loader reads of a file of `fileBytes`: all of a project
// file, and at most one byte past the largest one its header allows, so that
// a huge file of another kind is not read whole to be refused.
std::int64_t bytesToRead(int fd, std::int64_t fileBytes, std::vector<std::uint8_t>& bytes) {
  bytes.resize(static_cast<std::size_t>(std::min(fileBytes, headerBytes)));
  const std::int64_t gotHeader =
      readUpTo(fd, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  if (gotHeader < headerBytes) return gotHeader;
  const std::int64_t frames = std::max(getInt32(bytes.data() + headerBytes - 4), 0);
  const std::int64_t largest = headerBytes + frameRecordBytes * frames + syllableCountBytes +
                               syllableRecordBytes * syllableSlotCount;
  bytes.resize(static_cast<std::size_t>(std::min(fileBytes, largest + 1)));
  const std::int64_t rest = static_cast<std::int64_t>(bytes.size()) - headerBytes;
  const std::int64_t gotRest = readUpTo(fd, bytes.data() + headerBytes, rest);
  return gotRest < 0 ? -1 : headerBytes + gotRest;
}

// The message of a refused file, or nothing for a file that parsed.
std::optional<MessageKind> faultMessage(ProjectFileFault fault) {
  switch (fault) {
    case ProjectFileFault::wrongKind:
      return MessageKind::projectNotOurs;
    case ProjectFileFault::wrongVersion:
      return MessageKind::projectWrongVersion;
    case ProjectFileFault::truncated:
      return MessageKind::projectTruncated;
    case ProjectFileFault::badFrameCount:
      return MessageKind::projectBadFrameCount;
    case ProjectFileFault::badSyllableCount:
      return MessageKind::projectBadSyllableCount;
    case ProjectFileFault::trailingBytes:
      return MessageKind::projectTrailingBytes;
    case ProjectFileFault::unterminatedPath:
      return MessageKind::projectUnterminatedPath;
    case ProjectFileFault::none:
    case ProjectFileFault::badValue:
      break;
  }
  return std::nullopt;
}

// The values the counts cannot check: the field that is wrong and why, or
// nothing for a file whose values the program can work with. The tracker
// only ever saves limits it accepted (a floor above 0 and below the ceiling),
// F0 values that are 0 (unvoiced) or positive, and syllables of at least one
// frame inside the track with CP932 lyrics.
std::optional<ProjectValueFault> valueFault(const ProjectImage& image) {
  using Kind = MessageKind;
  const auto fault = [](Kind kind, std::vector<double> numbers) {
    return ProjectValueFault{kind, std::move(numbers)};
  };
  const float interval = image.frameIntervalSeconds;
  if (!(std::isfinite(interval) && interval > 0)) {
    return fault(Kind::projectBadFrameInterval, {interval});
  }
  if (!(std::isfinite(image.f0FloorHz) && image.f0FloorHz > 0)) {
    return fault(Kind::projectBadF0Floor, {image.f0FloorHz});
  }
  if (!(std::isfinite(image.f0CeilingHz) && image.f0CeilingHz > image.f0FloorHz)) {
    return fault(Kind::projectBadF0Ceiling, {image.f0CeilingHz, image.f0FloorHz});
  }
  for (std::size_t i = 0; i < image.f0.size(); ++i) {
    if (!(std::isfinite(image.f0[i]) && image.f0[i] >= 0)) {
      return fault(Kind::projectBadF0, {static_cast<double>(i), image.f0[i]});
    }
  }
  const auto lastFrame = static_cast<std::int64_t>(image.f0.size()) - 1;
  for (std::size_t i = 0; i < image.syllables.size(); ++i) {
    const Syllable& slot = image.syllables[i];
    if (slot.startFrame < 0) continue;  // a free slot
    // The syllable from 1 and its frames.
    std::vector<double> which{static_cast<double>(i + 1), static_cast<double>(slot.startFrame),
                              static_cast<double>(slot.endFrame)};
    if (slot.endFrame <= slot.startFrame) return fault(Kind::projectSyllableEndsBeforeStart, which);
    if (slot.endFrame > lastFrame) {
      which.push_back(static_cast<double>(lastFrame));
      return fault(Kind::projectSyllablePastTrack, which);
    }
    const std::string_view lyric(slot.lyric.data());
    if (!cp932ToUtf8(lyric)) return fault(Kind::projectSyllableLyricUnreadable, which);
  }
  return std::nullopt;
}

}  // namespace

ProjectFileParse parseProjectFile(std::span<const std::uint8_t> bytes) {
  ProjectFileParse parsed;
  ProjectImage image;
  parsed.fault = readProjectImage(bytes, image);
  if (parsed.fault == ProjectFileFault::none) {
    if (auto fault = valueFault(image)) {
      parsed.fault = ProjectFileFault::badValue;
      parsed.badValue = std::move(*fault);
    } else {
      parsed.contents = std::move(image);
    }
  }
  return parsed;
}

std::optional<Notice> refusalNotice(const ProjectFileParse& parsed, const std::string& path) {
  const auto refusal = [&path](MessageKind kind, std::vector<double> numbers) {
    return Notice{
        kind, CaptionKind::projectOpen, Owner::mainWindow, {path, 0, {}, std::move(numbers)}};
  };
  if (parsed.fault == ProjectFileFault::badValue) {
    return refusal(parsed.badValue.kind, parsed.badValue.numbers);
  }
  if (const auto kind = faultMessage(parsed.fault)) return refusal(*kind, {});
  return std::nullopt;
}

std::vector<std::uint8_t> VoiceProject::projectFileBytes() const {
  const F0Params params = tracks_.settings();
  const std::vector<float>& f0Track = tracks_.f0();
  const std::vector<std::int8_t>& volumeTrack = tracks_.volume();
  const std::int32_t frames = std::max(frameCount(), 0);
  // A frame's record holds the volume of four frames from it; past the last
  // frame they are 0.
  const auto volumeAt = [&volumeTrack, frames](std::int64_t i) -> std::uint8_t {
    if (i >= frames) return 0;
    return static_cast<std::uint8_t>(volumeTrack[static_cast<std::size_t>(i)]);
  };

  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(headerBytes + frameRecordBytes * frames +
                                         syllableCountBytes +
                                         syllableRecordBytes * syllableSlotCount));
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(projectMagic[i]));
  bytes.push_back(0);  // terminates the magic
  bytes.push_back(0);  // reserved
  const std::array<char, wavePathBytes>& wavePath = recording_.pathField();
  bytes.insert(bytes.end(), wavePath.begin(), wavePath.end() - 1);
  bytes.push_back(0);  // the stored path always ends within its field
  putInt32(bytes, recording_.dataBytes());
  putFloat(bytes, params.f0FloorHz);
  putFloat(bytes, params.f0CeilingHz);
  putFloat(bytes, params.frameIntervalSeconds);
  putInt32(bytes, frames);
  for (std::int32_t i = 0; i < frames; ++i) {
    putFloat(bytes, f0Track[static_cast<std::size_t>(i)]);
    for (int j = 0; j < 4; ++j) bytes.push_back(volumeAt(static_cast<std::int64_t>(i) + j));
  }
  putInt32(bytes, syllables_.usedCount());
  for (const Syllable& slot : syllables_) {
    if (slot.startFrame < 0) continue;
    putInt32(bytes, slot.startFrame);
    putInt32(bytes, slot.endFrame);
    bytes.insert(bytes.end(), slot.lyric.begin(), slot.lyric.end());
  }
  return bytes;
}

Outcome VoiceProject::saveProject(const std::string& path) {
  // The file's table has 1000 slots; a long take's widened table is refused
  // whole rather than cut.
  if (const int used = syllables_.usedCount(); used > syllableSlotCount) {
    return Outcome::refused({MessageKind::projectTooManySyllables,
                             CaptionKind::projectSave,
                             Owner::none,
                             {path, 0, {}, {syllableSlotCount, static_cast<double>(used)}}});
  }
  const int error = replaceFileAtomically(path, projectFileBytes());
  if (error != 0) {
    return Outcome::refused({MessageKind::projectNotSaved,
                             CaptionKind::projectSave,
                             Owner::none,
                             {path, error, {}, {}}});
  }
  return Outcome::success();
}

OpenOutcome VoiceProject::loadProject(const std::string& path) {
  const auto readFailed = [&path](int error) {
    return OpenOutcome{Outcome::refused({MessageKind::projectNotRead,
                                         CaptionKind::projectOpen,
                                         Owner::mainWindow,
                                         {path, error, {}, {}}})};
  };

  const int fd = openRegularFile(path);
  if (fd < 0) return readFailed(errno);
  std::vector<std::uint8_t> bytes;
  {
    const FileCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return readFailed(errno);
    const std::int64_t got = bytesToRead(fd, info.st_size, bytes);
    if (got < 0) return readFailed(errno);
    bytes.resize(static_cast<std::size_t>(got));
  }
  return loadProject(bytes, path);
}

OpenOutcome VoiceProject::loadProject(std::span<const std::uint8_t> bytes,
                                      const std::string& path) {
  ProjectFileParse parsed = parseProjectFile(bytes);
  if (!parsed.contents) {
    return OpenOutcome{Outcome::refused(refusalNotice(parsed, path)
                                            .value_or(Notice{MessageKind::projectNotOurs,
                                                             CaptionKind::projectOpen,
                                                             Owner::mainWindow,
                                                             {path, 0, {}, {}}}))};
  }
  ProjectImage& image = *parsed.contents;
  recording_.restorePath(image.wavePath);
  F0Params settings;
  settings.f0FloorHz = image.f0FloorHz;
  settings.f0CeilingHz = image.f0CeilingHz;
  settings.frameIntervalSeconds = image.frameIntervalSeconds;
  const auto frames = static_cast<std::int32_t>(image.f0.size());
  tracks_.restore(settings, frames, std::move(image.f0), std::move(image.volume));

  // The used syllables come back contiguous from slot 0.
  syllables_.restore(image.syllables);
  proposedRanges_.clear();  // a loaded project's syllables are the user's
  projectDataBytes_ = image.dataBytes;

  // The limits are the project's from here on, even when its recording fails.
  const F0Limits limits{image.f0FloorHz, image.f0CeilingHz};
  // A re-opened recording that ends early comes back done with its note.
  Notice question;
  std::optional<Outcome> reopened = openStoredRecording(image.dataBytes, question);
  if (!reopened) {
    OpenOutcome missing{Outcome::failure(), limits};
    missing.missingRecording = MissingRecording{recording_.path(), std::move(question)};
    return missing;
  }
  return {std::move(*reopened), limits};
}

}  // namespace talvoro
