#include "cli/staged_file.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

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

// What a folder of outputs holds: each name with its bytes ("" for a folder).
std::map<std::string, std::vector<std::uint8_t>> folderContents(const std::string& folder) {
  std::map<std::string, std::vector<std::uint8_t>> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = entry.is_regular_file()
                                                     ? testing::readFile(entry.path().string())
                                                     : std::vector<std::uint8_t>{};
  }
  return contents;
}

// A set whose last file cannot move into place (a folder took its name after
// it was staged) leaves the folder as it was: the replaced file comes back,
// the new one goes again, no staging or kept file stays.
TEST(StagedFile, ASetThatCannotMoveWhollyIsTakenBack) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir.path("s.tlo"), {1}));
  std::vector<std::unique_ptr<StagedFile>> set;
  for (const char* name : {"s.tlo", "s.vsq", "s.mid"}) {
    set.push_back(std::make_unique<StagedFile>(dir.path(name)));
    ASSERT_TRUE(testing::writeFile(set.back()->stagingPath(), {2}));
  }
  std::filesystem::create_directory(dir.path("s.mid"));
  ASSERT_TRUE(testing::writeFile(dir.path("s.mid/inside"), {3}));
  const auto before =
      std::map<std::string, std::vector<std::uint8_t>>{{"s.tlo", {1}}, {"s.mid", {}}};

  std::string error;
  EXPECT_FALSE(commitStagedFiles(set, error));
  EXPECT_NE(error.find(dir.path("s.mid")), std::string::npos) << error;
  EXPECT_NE(error.find("put back"), std::string::npos) << error;
  set.clear();
  EXPECT_EQ(folderContents(dir.dir()), before);
}

TEST(StagedFile, AWholeSetMovesAndLeavesOnlyItsFiles) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir.path("a.tlo"), {1}));
  std::vector<std::unique_ptr<StagedFile>> set;
  for (const char* name : {"a.tlo", "a.mid"}) {
    set.push_back(std::make_unique<StagedFile>(dir.path(name)));
    ASSERT_TRUE(testing::writeFile(set.back()->stagingPath(), {2}));
  }
  std::string error;
  ASSERT_TRUE(commitStagedFiles(set, error)) << error;
  set.clear();
  const auto after =
      std::map<std::string, std::vector<std::uint8_t>>{{"a.tlo", {2}}, {"a.mid", {2}}};
  EXPECT_EQ(folderContents(dir.dir()), after);
}

// What cannot hold a file is refused by its own name before anything is
// written; a pipe is staged away from it and gets the bytes on commit.
TEST(StagedFile, DestinationsAreJudgedByWhatIsThere) {
  TempDir dir;
  std::filesystem::create_directory(dir.path("folder"));
  const StagedFile folder(dir.path("folder"));
  EXPECT_EQ(folder.refusal(),
            "cannot write " + dir.path("folder") + ": 通常のファイルではありません");
  EXPECT_EQ(StagedFile(dir.path("new.mid")).refusal(), "");

  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  const std::string pipeName = "/dev/fd/" + std::to_string(ends[1]);
  {
    StagedFile toPipe(pipeName);
    EXPECT_EQ(toPipe.refusal(), "");
    EXPECT_TRUE(toPipe.toStream());
    EXPECT_NE(std::filesystem::path(toPipe.stagingPath()).parent_path(), "/dev/fd");
    ASSERT_TRUE(testing::writeFile(toPipe.stagingPath(), {4, 5}));
    std::string error;
    ASSERT_TRUE(toPipe.commit(error)) << error;
  }
  std::uint8_t got[4] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 2);
  EXPECT_EQ(got[1], 5);
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace talvoro
