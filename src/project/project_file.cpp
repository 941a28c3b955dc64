// The project file (.tlo): the WAV file's path and data size, the F0 limits
// and frame interval, the F0 and volume tracks and the used syllables.
//
// Layout, little-endian, no padding (N frames, S syllables), 290 + 8N + 18S bytes:
//   0    8    magic "tlo00.01" (kind "tlo", version "00.01")
//   8    1    0, terminating the magic
//   9    1    reserved, written 0, not read
//   10   256  wavePath, NUL-terminated
//   266  4    dataBytes of the WAV data chunk (int32)
//   270  4    f0Floor (float)      274  4  f0Ceiling (float)
//   278  4    frameInterval (float)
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
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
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

// What a project file holds, checked against its own counts.
struct ProjectImage {
  std::array<char, wavePathBytes> wavePath{};
  std::int32_t dataBytes = 0;
  float f0Floor = 0;
  float f0Ceiling = 0;
  float frameInterval = 0;
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  std::vector<Syllable> syllables;
  int readErrno = 0;  // why a read failed
};

enum class LoadFault {
  none,
  readError,  // readErrno says why
  wrongKind,
  wrongVersion,
  truncated,
  badFrameCount,
  badSyllableCount,
  trailingBytes,
  unterminatedPath,
};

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

LoadFault readFailure(ProjectImage& image) {
  image.readErrno = errno;
  return LoadFault::readError;
}

LoadFault readProjectImage(int fd, ProjectImage& image) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return readFailure(image);
  const std::int64_t fileBytes = info.st_size;

  std::array<std::uint8_t, headerBytes> header{};
  const std::int64_t gotHeader = readUpTo(fd, header.data(), headerBytes);
  if (gotHeader < 0) return readFailure(image);
  if (gotHeader < 3 || std::memcmp(header.data(), projectMagic, 3) != 0) {
    return LoadFault::wrongKind;
  }
  if (gotHeader < 8) return LoadFault::truncated;
  if (std::memcmp(header.data() + 3, projectMagic + 3, 5) != 0) return LoadFault::wrongVersion;
  if (gotHeader < headerBytes) return LoadFault::truncated;

  const std::uint8_t* field = header.data() + magicBytes;
  std::memcpy(image.wavePath.data(), field, wavePathBytes);
  if (std::memchr(image.wavePath.data(), 0, wavePathBytes) == nullptr) {
    return LoadFault::unterminatedPath;
  }
  field += wavePathBytes;
  image.dataBytes = getInt32(field);
  image.f0Floor = getFloat(field + 4);
  image.f0Ceiling = getFloat(field + 8);
  image.frameInterval = getFloat(field + 12);
  const std::int32_t frames = getInt32(field + 16);

  // The frame records must lie inside the file before anything is allocated.
  if (frames < 0) return LoadFault::badFrameCount;
  const std::int64_t frameBytes = frameRecordBytes * frames;
  if (headerBytes + frameBytes + syllableCountBytes > fileBytes) return LoadFault::truncated;
  std::vector<std::uint8_t> records(static_cast<std::size_t>(frameBytes));
  const std::int64_t gotFrames = readUpTo(fd, records.data(), frameBytes);
  if (gotFrames < 0) return readFailure(image);
  if (gotFrames < frameBytes) return LoadFault::truncated;
  image.f0.resize(static_cast<std::size_t>(frames));
  image.volume.resize(static_cast<std::size_t>(frames));
  for (std::int32_t i = 0; i < frames; ++i) {
    const std::uint8_t* record = records.data() + frameRecordBytes * i;
    image.f0[i] = getFloat(record);
    image.volume[i] = static_cast<std::int8_t>(record[4]);  // byte 0 of the volume group
  }

  std::array<std::uint8_t, syllableCountBytes> countField{};
  const std::int64_t gotCount = readUpTo(fd, countField.data(), syllableCountBytes);
  if (gotCount < 0) return readFailure(image);
  if (gotCount < syllableCountBytes) return LoadFault::truncated;
  const std::int32_t syllableCount = getInt32(countField.data());
  if (syllableCount < 0 || syllableCount > syllableSlotCount) return LoadFault::badSyllableCount;

  const std::int64_t syllableBytes = syllableRecordBytes * syllableCount;
  records.assign(static_cast<std::size_t>(syllableBytes), 0);
  const std::int64_t gotSyllables = readUpTo(fd, records.data(), syllableBytes);
  if (gotSyllables < 0) return readFailure(image);
  if (gotSyllables < syllableBytes) return LoadFault::truncated;
  image.syllables.resize(static_cast<std::size_t>(syllableCount));
  for (std::int32_t i = 0; i < syllableCount; ++i) {
    const std::uint8_t* record = records.data() + syllableRecordBytes * i;
    Syllable& slot = image.syllables[i];
    slot.start = getInt32(record);
    // Saving writes used slots only; a negative start is damage. The slot stays
    // free (start -1), so that registering can use it again.
    if (slot.start < 0) {
      slot = Syllable{};
      continue;
    }
    slot.end = getInt32(record + 4);
    std::memcpy(slot.lyric.data(), record + 8, lyricBytes);
    terminateLyric(slot.lyric);
  }

  std::uint8_t extra = 0;
  const std::int64_t gotExtra = readUpTo(fd, &extra, 1);
  if (gotExtra < 0) return readFailure(image);
  if (gotExtra > 0) return LoadFault::trailingBytes;
  return LoadFault::none;
}

// The text shown for a refused file, or nothing for a read error.
std::optional<std::string> faultText(LoadFault fault) {
  const std::string damaged = "tloファイルが壊れています\n\n";
  switch (fault) {
    case LoadFault::wrongKind:
      return "Talvoro用ファイルではありません";
    case LoadFault::wrongVersion:
      return "tloファイルのバージョンが違います";
    case LoadFault::truncated:
      return damaged + "ファイルが途中で切れています";
    case LoadFault::badFrameCount:
      return damaged + "フレーム数が正しくありません";
    case LoadFault::badSyllableCount:
      return damaged + "音節数が正しくありません";
    case LoadFault::trailingBytes:
      return damaged + "最後の音節の後に余分なデータがあります";
    case LoadFault::unterminatedPath:
      return damaged + "WAVEファイルのパスが終端されていません";
    case LoadFault::none:
    case LoadFault::readError:
      break;
  }
  return std::nullopt;
}

}  // namespace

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
  putFloat(bytes, params.f0Floor);
  putFloat(bytes, params.f0Ceiling);
  putFloat(bytes, params.frameInterval);
  putInt32(bytes, frames);
  for (std::int32_t i = 0; i < frames; ++i) {
    putFloat(bytes, f0Track[static_cast<std::size_t>(i)]);
    for (int j = 0; j < 4; ++j) bytes.push_back(volumeAt(static_cast<std::int64_t>(i) + j));
  }
  putInt32(bytes, syllables_.usedCount());
  for (const Syllable& slot : syllables_) {
    if (slot.start < 0) continue;
    putInt32(bytes, slot.start);
    putInt32(bytes, slot.end);
    bytes.insert(bytes.end(), slot.lyric.begin(), slot.lyric.end());
  }
  return bytes;
}

Outcome VoiceProject::saveProject(const std::string& path) {
  const int error = replaceFileAtomically(path, projectFileBytes());
  if (error != 0) {
    // The number first, as it always was; then which file and why.
    return Outcome::refused({"ファイルが保存できません:" + std::to_string(error) + " " + path +
                                 " (" + std::strerror(error) + ")",
                             "ファイル保存", Owner::none});
  }
  return Outcome::success();
}

OpenOutcome VoiceProject::loadProject(const std::string& path) {
  const auto refuse = [](const std::string& text) {
    return OpenOutcome{Outcome::refused({text, "ファイル読込", Owner::mainWindow})};
  };
  const auto readFailed = [&refuse](int error) {
    return refuse("ファイルが読み込めません:" + std::to_string(error));
  };

  const int fd = openRegularFile(path);
  if (fd < 0) return readFailed(errno);
  const FileCloser closer(fd);

  ProjectImage image;
  const LoadFault fault = readProjectImage(fd, image);
  if (fault == LoadFault::readError) return readFailed(image.readErrno);
  if (const auto text = faultText(fault)) return refuse(*text);

  recording_.restorePath(image.wavePath);
  F0Params settings;
  settings.f0Floor = image.f0Floor;
  settings.f0Ceiling = image.f0Ceiling;
  settings.frameInterval = image.frameInterval;
  const auto frames = static_cast<std::int32_t>(image.f0.size());
  tracks_.restore(settings, frames, std::move(image.f0), std::move(image.volume));

  // The used syllables come back contiguous from slot 0.
  syllables_.restore(image.syllables);
  projectDataBytes_ = image.dataBytes;

  // The limits are the project's from here on, even when its recording fails.
  const F0Limits limits{image.f0Floor, image.f0Ceiling};
  // A re-opened recording that ends early comes back done with its note.
  std::optional<Outcome> reopened = openStoredRecording(image.dataBytes);
  if (!reopened) {
    OpenOutcome missing{Outcome::failure(), limits};
    missing.missingRecording = recording_.path();
    return missing;
  }
  return {std::move(*reopened), limits};
}

}  // namespace talvoro
