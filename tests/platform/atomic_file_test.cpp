/*
 * Checks that replaceFileAtomically returns 0 once the new bytes are in place and an error code
 * otherwise, with a failed call leaving the old contents and no extra directory entry.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts direct children only, without descending, so a folder with a file in it still counts as
// one.
std::size_t entriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
  testing::TempDir dir;
  const std::string path = dir.path("out.bin");
  ASSERT_EQ(replaceFileAtomically(path, Bytes{1, 2, 3}), 0);
  EXPECT_EQ(testing::readFile(path), (Bytes{1, 2, 3}));
  ASSERT_EQ(replaceFileAtomically(path, Bytes{4}), 0);
  EXPECT_EQ(testing::readFile(path), (Bytes{4}));
  EXPECT_EQ(entriesIn(dir.dir()), 1u);  // no temporary file left
}

TEST(AtomicFile, FailuresKeepTheOldFileAndLeaveNothingBehind) {
  testing::TempDir dir;
  EXPECT_EQ(replaceFileAtomically(dir.path("no/such/folder/x.bin"), Bytes{1}), ENOENT);

  // A folder standing where the file should go cannot be replaced by a file.
  const std::string blocked = dir.path("blocked");
  std::filesystem::create_directory(blocked);
  testing::writeFile(blocked + "/inside", Bytes{9});
  EXPECT_NE(replaceFileAtomically(blocked, Bytes{1}), 0);
  EXPECT_EQ(testing::readFile(blocked + "/inside"), (Bytes{9}));
  // The one entry is the blocked folder itself; a leftover temporary file beside it would make
  // two.
  EXPECT_EQ(entriesIn(dir.dir()), 1u);
}

TEST(AtomicFile, ReplacesTheFileBehindASymbolicLink) {
  testing::TempDir dir;
  const std::string target = dir.path("real.bin");
  testing::writeFile(target, Bytes{7});
  std::filesystem::create_symlink(target, dir.path("link.bin"));
  ASSERT_EQ(replaceFileAtomically(dir.path("link.bin"), Bytes{8}), 0);
  // Renaming a new file over the link's own path would turn the link into a plain file and leave
  // real.bin holding 7, so both sides are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.bin")));
  EXPECT_EQ(testing::readFile(target), (Bytes{8}));
}

}  // namespace
}  // namespace talvoro
