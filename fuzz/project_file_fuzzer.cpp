// Feeds arbitrary bytes to the project-file loader. A valid recording lies in
// the scratch folder under a fixed name, so inputs that name it get as far as
// the syllable records; every other path is refused by the search prompt,
// which the scripted host cancels.
#include <vector>

#include "fuzz_support.h"
#include "support/wav_fixture.h"

namespace {

void writeReferenceWave() {
  static bool written = false;
  if (written) return;
  written = true;
  std::vector<std::int16_t> samples(4410);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>((i % 100) * 300 - 15000);
  }
  talvoro::testing::WavSpec spec;
  spec.sampleRate = 44100;
  talvoro::testing::writeFile("/tmp/talvoro-fuzz-reference.wav",
                              talvoro::testing::makeWav16(spec, samples));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  writeReferenceWave();
  const std::string path = talvoro::fuzzing::writeInput(data, size, "input.tlo");
  talvoro::fuzzing::AttachedProject attached;
  attached.project.loadProject(path);
  attached.project.destroy();
  return 0;
}
