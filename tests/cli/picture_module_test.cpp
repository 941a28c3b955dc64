// The picture output lives in talvoro-cli-pictures.so, which talvoro-cli opens
// only for a picture: the other commands run without loading Qt, and a missing
// module fails the picture commands alone, with a message that names it.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "project_fixture.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The dynamic loader names every library it loads on standard error.
TEST(CliPictureModule, OnlyThePictureCommandsLoadQt) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  struct Case {
    std::vector<std::string> arguments;
    bool loadsQt;
  };
  const Case cases[] = {
      {{"f0", project}, false},
      {{"export", project, "--mid", dir.path("take.mid")}, false},
      {{"render", project, "-o", dir.path("view.png")}, true},
  };
  for (const Case& c : cases) {
    const CliRun run = runCliWith({"LD_DEBUG=libs"}, c.arguments);
    ASSERT_EQ(run.exitCode, 0) << c.arguments[0] << "\n" << run.err;
    ASSERT_THAT(run.err, HasSubstr("libc.so")) << "the loader's trace is missing";
    if (c.loadsQt) {
      EXPECT_THAT(run.err, HasSubstr("talvoro-cli-pictures.so")) << c.arguments[0];
      EXPECT_THAT(run.err, HasSubstr("libQt6Gui.so")) << c.arguments[0];
    } else {
      EXPECT_THAT(run.err, Not(HasSubstr("libQt6"))) << c.arguments[0];
    }
  }
}

TEST(CliPictureModule, WithoutTheModuleOnlyPicturesFailAndTheMessageNamesIt) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const std::string alone = dir.path("talvoro-cli");
  std::filesystem::copy_file(cliProgram(), alone);

  const CliRun render = runProgram(alone, {"render", project, "-o", dir.path("view.png")});
  EXPECT_EQ(render.exitCode, 1);
  // The program names its own folder as the system resolves it.
  const std::string folder = std::filesystem::canonical(dir.dir()).string();
  EXPECT_THAT(render.err, HasSubstr("cannot write pictures: the picture module "
                                    "talvoro-cli-pictures.so is neither in " +
                                    folder + " nor in "));
  EXPECT_FALSE(std::filesystem::exists(dir.path("view.png")));

  const CliRun f0 = runProgram(alone, {"f0", project});
  EXPECT_EQ(f0.exitCode, 0) << f0.err;
  EXPECT_THAT(f0.out, HasSubstr("time,f0,voiced,volume"));
}

}  // namespace
}  // namespace talvoro::testing
