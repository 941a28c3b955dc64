// Feeds arbitrary bytes to the WAV import: header parse, data-chunk search,
// envelope pass, streaming reader and (for inputs that get that far) the
// pitch tracker.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = talvoro::fuzzing::writeInput(data, size, "input.wav");
  talvoro::fuzzing::AttachedProject attached;
  attached.project.importWave(path);
  attached.project.destroy();
  return 0;
}
