/*
 * Checks that output is written to a separate file beside its target and takes the target's place
 * only on commit, so that a run which stops early leaves the old file as it was. Each test that
 * writes asks StagedFile for the staging path and writes there itself. It then either commits or
 * lets the object go out of scope, and in both cases no staging file may remain.
 */
#include "cli/staged_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::TempDir;

TEST(StagedFile, StagesBesideTheTargetAndMovesOnCommit) {
  TempDir dir;
  const std::string target = dir.path("out.vsq");
  ASSERT_TRUE(testing::writeFile(target, {1, 2, 3}));
  StagedFile staged(target);
  // A rename can replace a file in one step only within one file system, hence the shared
  // directory.
  EXPECT_EQ(std::filesystem::path(staged.stagingPath()).parent_path(),
            std::filesystem::path(target).parent_path());
  EXPECT_NE(staged.stagingPath(), target);
  ASSERT_TRUE(testing::writeFile(staged.stagingPath(), {9}));
  EXPECT_EQ(testing::readFile(target), (std::vector<std::uint8_t>{1, 2, 3}))
      << "the old file stays until the commit";
  std::string error;
  ASSERT_TRUE(staged.commit(error)) << error;
  EXPECT_EQ(testing::readFile(target), (std::vector<std::uint8_t>{9}));
  EXPECT_FALSE(std::filesystem::exists(staged.stagingPath()));
}

TEST(StagedFile, RemovesAnUncommittedFile) {
  TempDir dir;
  std::string staging;
  {
    // The inner scope ends the object's life without a commit, so the checks below see what its
    // destructor leaves.
    StagedFile staged(dir.path("out.mid"));
    staging = staged.stagingPath();
    ASSERT_TRUE(testing::writeFile(staging, {1}));
  }
  EXPECT_FALSE(std::filesystem::exists(staging));
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.mid")));
}

TEST(StagedFile, CommitFailsWhenNothingWasWritten) {
  TempDir dir;
  StagedFile staged(dir.path("out.tlo"));
  std::string error;
  EXPECT_FALSE(staged.commit(error));
  EXPECT_NE(error.find("out.tlo"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.tlo")));
}

TEST(StagedFile, ReplacesTheFileALinkPointsToAndKeepsItsPermissions) {
  TempDir dir;
  const std::string real = dir.path("real.mid");
  const std::string link = dir.path("link.mid");
  ASSERT_TRUE(testing::writeFile(real, {1}));
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a commit
  // that merely created a new file would show.
  std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  std::filesystem::create_symlink(real, link);
  StagedFile staged(link);
  ASSERT_TRUE(testing::writeFile(staged.stagingPath(), {2}));
  std::string error;
  ASSERT_TRUE(staged.commit(error)) << error;
  // A rename onto the link's own path would turn it into a regular file and leave real.mid with
  // its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::readFile(real), (std::vector<std::uint8_t>{2}));
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
}

TEST(StagedFile, TwoStagingsOfOneTargetDoNotCollide) {
  TempDir dir;
  StagedFile first(dir.path("a.png"));
  StagedFile second(dir.path("a.png"));
  // Both objects are alive at once, so a name derived from the target alone would make them share
  // one file.
  EXPECT_NE(first.stagingPath(), second.stagingPath());
}

}  // namespace
}  // namespace talvoro
