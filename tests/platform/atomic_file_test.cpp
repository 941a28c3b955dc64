#include "platform/atomic_file.h"
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(AtomicFile, ALinkWithNothingBehindItGetsItsFileAndStaysALink) {
  testing::TempDir dir;
  std::filesystem::create_symlink("made.bin", dir.path("link.bin"));
  ASSERT_EQ(replaceFileAtomically(dir.path("link.bin"), Bytes{5}), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.bin")));
  EXPECT_EQ(testing::readFile(dir.path("made.bin")), (Bytes{5}));
}

// A pipe, a device and an open descriptor are written to as they are: renaming
// a file over them would destroy the pipe, the device or the file behind the
// descriptor (with its earlier content).
TEST(AtomicFile, StreamsAreWrittenDirectlyAndStayWhatTheyAre) {
  testing::TempDir dir;

  // A named pipe with a reader.
  const std::string pipe = dir.path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(replaceFileAtomically(pipe, Bytes{1, 2}), 0);
  std::uint8_t got[4] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 2);
  EXPECT_EQ(got[1], 2);
  ::close(reader);
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A character device: a node of its own for the zero device (never the
  // system's, which a wrong save would replace), where the test may make one.
  const std::string device = dir.path("zero");
  if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0) {
    ASSERT_EQ(replaceFileAtomically(device, Bytes{3}), 0);
    ASSERT_EQ(::lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    std::filesystem::remove(device);
  }

  // A descriptor of this process open on a log being added to, named as
  // /proc/self/fd/N and as /dev/fd/N: the log keeps its lines.
  const std::string log = dir.path("log");
  testing::writeFile(log, Bytes{'a'});
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  struct stat before {};
  ASSERT_EQ(::stat(log.c_str(), &before), 0);
  ASSERT_EQ(replaceFileAtomically("/proc/self/fd/" + std::to_string(appending), Bytes{'b'}), 0);
  ASSERT_EQ(replaceFileAtomically("/dev/fd/" + std::to_string(appending), Bytes{'c'}), 0);
  ::close(appending);
  EXPECT_EQ(testing::readFile(log), (Bytes{'a', 'b', 'c'}));
  struct stat after {};
  ASSERT_EQ(::stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced";
  EXPECT_EQ(entriesIn(dir.dir()), 2u);
}

// A folder or a socket at the path is refused by kind before anything is written.
TEST(AtomicFile, OtherKindsOfFileAreRefusedAsNotRegular) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path("folder"));
  const std::string socketPath = dir.path("socket");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(dir.path("folder"), dir.path("to-folder"));

  for (const char* name : {"folder", "socket", "to-folder"}) {
    SCOPED_TRACE(name);
    const int error = replaceFileAtomically(dir.path(name), Bytes{1});
    EXPECT_TRUE(error == EISDIR || error == EINVAL) << error;
    EXPECT_EQ(fileErrorText(error), "通常のファイルではありません");
  }
  ::close(listening);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path("folder")));
  EXPECT_EQ(entriesIn(dir.dir()), 3u);
}

// The number of a process that has ended.
long endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A save removes the staging files a killed process left in its folder, and
// only those: a running process's staging file and look-alike names stay.
TEST(AtomicFile, ASaveRemovesTheStagingFilesOfEndedProcesses) {
  testing::TempDir dir;
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> left = {".take.tlo.part-" + ended + "-0",
                                         ".talvoro-" + ended + "-3.tmp"};
  const std::vector<std::string> kept = {".take.tlo.part-" + running + "-0",
                                         "take.tlo.part-" + ended + "-0", ".notes.part-x-1",
                                         ".take.tlo.old-" + ended + "-0"};
  for (const std::string& name : left) testing::writeFile(dir.path(name), Bytes{1});
  for (const std::string& name : kept) testing::writeFile(dir.path(name), Bytes{1});
  ASSERT_EQ(replaceFileAtomically(dir.path("take.tlo"), Bytes{2}), 0);
  for (const std::string& name : left)
    EXPECT_FALSE(std::filesystem::exists(dir.path(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path(name))) << name;
}

}  // namespace
}  // namespace talvoro
