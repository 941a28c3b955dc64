// Feeds arbitrary bytes to the project-file parser and to the loader, which
// takes them as they are. A valid recording lies in a fixed place, so inputs
// that name it get as far as opening it and the syllable records; every other
// path comes back as a missing recording.
//
// Promises checked beyond the sanitizers: the tracks of a loaded project have
// its frame count and no more than the file could describe, every slot is
// either free (startFrame -1, reusable) or used, and nothing stays open once the
// project is gone.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "project/project_file.h"
#include "support/wav_fixture.h"

using talvoro::fuzzing::require;

namespace {

// The recording the seed projects name (see scripts/make_fuzz_corpus.py).
constexpr const char* referenceWave = "/tmp/talvoro-fuzz-reference.wav";

void writeReferenceWave() {
  static bool written = false;
  if (written) return;
  written = true;
  std::vector<std::int16_t> samples(4410);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>((i % 100) * 300 - 15000);
  }
  talvoro::testing::WavFormat layout;
  layout.sampleRate = 44100;
  // Written beside and renamed, so fuzzers running side by side never see a
  // half-written recording.
  const std::string staged = std::string(referenceWave) + "." + std::to_string(::getpid());
  talvoro::testing::writeFile(staged, talvoro::testing::makeWav16(layout, samples));
  std::rename(staged.c_str(), referenceWave);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The parser on the bytes themselves: a project file is exactly its records.
  const talvoro::ProjectFileParse parsed = talvoro::parseProjectFile({data, size});
  require(parsed.contents.has_value() == (parsed.fault == talvoro::ProjectFileFault::none),
          "contents exactly when there is no fault");
  if (parsed.contents) {
    require(290 + 8 * parsed.contents->f0.size() + 18 * parsed.contents->syllables.size() == size,
            "a parsed file is exactly its records");
  } else {
    require(talvoro::refusalNotice(parsed, "p.tlo").has_value(), "a refusal has a notice");
  }

  writeReferenceWave();
  const talvoro::fuzzing::DescriptorCheck descriptors;
  {
    talvoro::fuzzing::AttachedProject attached;
    talvoro::VoiceProject& project = attached.project;
    if (project.loadProject({data, size}, "fuzz-input.tlo")) {
      require(parsed.contents.has_value(), "a loaded file parses");
      const auto frames = static_cast<std::size_t>(project.frameCount());
      require(290 + 8 * frames <= size, "frame count within the file");
      require(project.tracks().f0().size() == frames, "F0 track has the frame count");
      require(project.tracks().volume().size() >= frames, "volume track covers every frame");
      for (const talvoro::Syllable& slot : project.syllables()) {
        require(slot.startFrame == -1 || slot.startFrame >= 0, "every slot is either free or used");
      }
    }
    attached.destroyProject();
  }
  descriptors.expectNoneLeft("the project loader");
  return 0;
}
