// The bundled example is what its generator writes, byte for byte.
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

TEST(BundledExample, IsReproducedByItsGenerator) {
  TempDir dir;
  const CliRun run = runPython(sourcePath("examples/generate_phrase.py"), {dir.dir()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"phrase.wav", "phrase.txt"}) {
    const std::vector<std::uint8_t> committed =
        readFile(sourcePath(std::string("examples/") + name));
    ASSERT_FALSE(committed.empty()) << name;
    EXPECT_EQ(readFile(dir.path(name)), committed) << name;
  }
}

}  // namespace
}  // namespace talvoro::testing
