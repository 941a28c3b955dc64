/*
 * Checks that a regular file opens for reading while a pipe, a folder and a missing path are
 * refused, by openRegularFile with -1 and the reason in errno, by openRegularStream with a null
 * pointer.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/wav_fixture.h"

namespace talvoro {
namespace {

TEST(RegularFile, OpensARegularFileForBlockingReads) {
  testing::TempDir dir;
  const std::string path = dir.path("take.wav");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(path) << "RIFF";
  std::FILE* stream = openRegularStream(path);
  ASSERT_NE(stream, nullptr);
  char bytes[4] = {};
  EXPECT_EQ(std::fread(bytes, 1, 4, stream), 4u);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  std::fclose(stream);
}

// A pipe with no writer must be refused at once instead of waiting.
TEST(RegularFile, RefusesAPipeAFolderAndAMissingFileWithoutWaiting) {
  testing::TempDir dir;
  const std::string pipe = dir.path("pipe.wav");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {{pipe, EINVAL}, {dir.dir(), EISDIR}, {dir.path("none.wav"), ENOENT}};
  for (const auto& c : cases) {
    // Cleared so that a code left by the previous case cannot pass for this one's.
    errno = 0;
    EXPECT_EQ(openRegularFile(c.path), -1) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(openRegularStream(c.path), nullptr) << c.path;
  }
}

}  // namespace
}  // namespace talvoro
