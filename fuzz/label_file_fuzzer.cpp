// Feeds arbitrary bytes to the command line's label-file reader, then
// registers every label it accepted as a syllable of a project of 500 frames,
// as the label import does.
//
// Promises checked beyond the sanitizers: labels come in file order; an
// accepted label has 0 <= start <= end and a lyric without control
// characters; registration never makes a slot outside the recording, one
// that ends before it starts or a lyric without its terminating NUL; the
// syllables written back out as a label file read back without a refusal.
#include <algorithm>
#include <string_view>

#include "export/label_export.h"
#include "export/label_file.h"
#include "fd_probe.h"
#include "fuzz_support.h"

using talvoro::fuzzing::require;

namespace {

constexpr std::int32_t projectFrames = 500;

void giveTracks(talvoro::VoiceProject& project) {
  project.tracks().restore(talvoro::F0Params{}, projectFrames,
                           std::vector<float>(projectFrames, 220.0f),
                           std::vector<std::int8_t>(projectFrames, 40));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const talvoro::LabelFile file = talvoro::parseLabelFile(bytes);

  int previousLine = 0;
  for (const talvoro::Label& label : file.labels) {
    require(label.line > previousLine, "labels in file order");
    previousLine = label.line;
    require(label.startSeconds >= 0 && label.startSeconds <= label.endSeconds,
            "accepted label has 0 <= start <= end");
    for (const char c : label.lyric) {
      const auto byte = static_cast<unsigned char>(c);
      require(byte >= 0x20 && byte != 0x7F, "accepted lyric has no control character");
    }
  }
  require(file.labels.size() + file.refusals.size() <= size, "at most one entry per byte");

  talvoro::fuzzing::AttachedProject attached;
  talvoro::VoiceProject& project = attached.project;
  giveTracks(project);
  for (const talvoro::Label& label : file.labels) {
    project.registerSyllable(static_cast<float>(label.startSeconds),
                             static_cast<float>(label.endSeconds), label.lyric);
  }
  for (const talvoro::Syllable& slot : project.syllables()) {
    if (slot.startFrame < 0) continue;
    require(slot.startFrame < slot.endFrame && slot.endFrame <= projectFrames,
            "syllable inside the recording");
    require(std::find(slot.lyric.begin(), slot.lyric.end(), '\0') != slot.lyric.end(),
            "registered lyric is NUL-terminated");
  }
  const std::vector<talvoro::Label> written = talvoro::syllableLabels(project);
  const talvoro::LabelFile back = talvoro::parseLabelFile(talvoro::formatLabelFile(written));
  require(back.refusals.empty(), "written labels read back without a refusal");
  require(back.labels.size() == written.size(), "every written label reads back");
  attached.destroyProject();
  return 0;
}
