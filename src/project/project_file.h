#pragma once
// The project file's bytes read without the file: what parseProjectFile
// finds in them, or why they are refused. VoiceProject::loadProject reads the
// file and takes the contents; the fuzzer calls the parser directly. The
// layout is described in project_file.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "project/recording.h"
#include "project/syllable_table.h"

namespace talvoro {

// What a project file holds, checked against its own counts and values.
struct ProjectFileContents {
  std::array<char, wavePathBytes> wavePath{};
  std::int32_t dataBytes = 0;
  float f0FloorHz = 0;
  float f0CeilingHz = 0;
  float frameIntervalSeconds = 0;
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  std::vector<Syllable> syllables;  // in slot order; a damaged record is a free slot
};

enum class ProjectFileFault {
  none,
  wrongKind,
  wrongVersion,
  truncated,
  badFrameCount,
  badSyllableCount,
  trailingBytes,
  unterminatedPath,
  badValue,  // a value no save writes: `badValue` names the field and why
};

// A value no save writes: the message naming the field and why (a
// projectBad... kind), with its numbers as that kind lists them.
struct ProjectValueFault {
  MessageKind kind = MessageKind::projectBadFrameInterval;
  std::vector<double> numbers;
};

struct ProjectFileParse {
  std::optional<ProjectFileContents> contents;  // when the bytes are a project file
  ProjectFileFault fault = ProjectFileFault::none;
  ProjectValueFault badValue;  // for ProjectFileFault::badValue
};

ProjectFileParse parseProjectFile(std::span<const std::uint8_t> bytes);

// The refusal the loader shows for `parsed`, naming the file at `path` (a
// damaged file, one of another program or version); nothing for a parse that
// found a project file.
std::optional<Notice> refusalNotice(const ProjectFileParse& parsed, const std::string& path);

}  // namespace talvoro
