/*
 * Exercises an output file that reaches its path only through commit(). Bytes passed to write()
 * stay out of sight after open(), and leaving the scope without a commit drops them and keeps
 * whatever stood at the path before. The calls go open, write, commit, and after a refused open
 * the other two refuse as well.
 */
#include "export/replacement_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReplacementFile, AppearsOnlyWhenCommitted) {
  testing::TempDir dir;
  const std::string path = dir.path("out.bin");
  {
    ReplacementFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_TRUE(file.write(Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Abandoned: neither the file nor its temporary remains.
  EXPECT_TRUE(std::filesystem::is_empty(dir.dir()));

  ReplacementFile file;
  ASSERT_TRUE(file.open(path));
  EXPECT_TRUE(file.write(Bytes{1, 2, 3}));
  EXPECT_TRUE(file.write(Bytes{4}));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(testing::readFile(path), (Bytes{1, 2, 3, 4}));
  EXPECT_FALSE(file.commit());  // once only
}

TEST(ReplacementFile, KeepsTheOldFileWhenTheNewOneFails) {
  testing::TempDir dir;
  const std::string path = dir.path("keep.bin");
  ASSERT_TRUE(testing::writeFile(path, Bytes{9, 9}));
  {
    ReplacementFile file;
    // Opening must not touch the existing file, since the scope ends here without a commit and the
    // old bytes are read back afterwards.
    ASSERT_TRUE(file.open(path));
    file.write(Bytes{1});
  }
  EXPECT_EQ(testing::readFile(path), (Bytes{9, 9}));
  // One entry means keep.bin alone, with no temporary left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ReplacementFile, RefusesAFolderThatDoesNotExist) {
  testing::TempDir dir;
  ReplacementFile file;
  EXPECT_FALSE(file.open(dir.path("no/such/folder/x.bin")));
  EXPECT_FALSE(file.write(Bytes{1}));
  EXPECT_FALSE(file.commit());
}

}  // namespace
}  // namespace talvoro
