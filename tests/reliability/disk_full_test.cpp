// Saving and exporting onto a disk that fills up: the write fails, the user is
// told with the save's own message, the file that was there is untouched and
// nothing is left beside it. The disk is full in two ways: a file-size limit
// (RLIMIT_FSIZE, EFBIG) and a small tmpfs (ENOSPC, mounted when the test runs
// as root and may mount).

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "export/vsq_writer.h"
#include "filled_project.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

// The last message the project's host showed, as "caption|text".
std::string lastMessage(const ScriptedHost& host) {
  if (host.messages.empty()) return "";
  return host.messages.back().caption + "|" + host.messages.back().text;
}

int fileCount(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

struct Writer {
  const char* name;
  std::int32_t frames;  // large enough that the file passes every limit below
  // Writes the project through `host`, which shows the outcome.
  std::function<bool(VoiceProject&, Host&, const std::string&)> write;
  std::string expectedMessage;  // up to what the case fills in
  bool messageHasErrorNumber;   // then the error number, the file and the system's reason
                                // (else ": ", the file and the reason)
};

std::vector<Writer> writers() {
  return {
      {"project save", 100000,
       [](VoiceProject& p, Host& host, const std::string& path) {
         return host.report(p.saveProject(path));
       },
       "ファイル保存|ファイルが保存できません:", true},
      {"VSQ export", 40000,
       [](VoiceProject& p, Host& host, const std::string& path) {
         return host.report(exportVsq(p, path));
       },
       "smf保存|vsqファイルを作成できません", false},  // the reason a full disk gives
  };
}

// The old file: a small project, well under every limit.
std::vector<std::uint8_t> oldFileBytes() {
  TempDir dir;
  FilledProject small(300, 9);
  EXPECT_TRUE(small.project.saveProject(dir.path("old.tlo")).done);
  return readFile(dir.path("old.tlo"));
}

void expectRefusedAndUntouched(const Writer& writer, const std::string& folder,
                               const std::function<ChildOutcome(const ChildWork&)>& runner,
                               int errorNumber) {
  SCOPED_TRACE(writer.name);
  const std::string target = folder + "/take.out";
  const std::vector<std::uint8_t> old = oldFileBytes();
  ASSERT_TRUE(writeFile(target, old));

  FilledProject big(writer.frames, 10);
  const ChildOutcome outcome = runner([&](std::string& report) {
    const bool written = writer.write(big.project, big.host, target);
    report = lastMessage(big.host);
    return written ? 0 : 1;
  });
  EXPECT_EQ(outcome.exitCode, 1) << "the write must fail";
  std::string expected = writer.expectedMessage;
  if (writer.messageHasErrorNumber) {
    expected +=
        std::to_string(errorNumber) + " " + target + " (" + std::strerror(errorNumber) + ")";
  } else {
    expected += ": " + target + " (" + std::strerror(errorNumber) + ")";
  }
  EXPECT_EQ(outcome.report, expected);
  EXPECT_EQ(readFile(target), old);
  EXPECT_EQ(fileCount(folder), 1) << "nothing but the old file";
}

TEST(DiskFull, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  for (const Writer& writer : writers()) {
    TempDir dir;
    expectRefusedAndUntouched(
        writer, dir.dir(),
        [](const ChildWork& work) { return runChildWithFileSizeLimit(work, 64 * 1024); }, EFBIG);
  }
}

// A tmpfs of 128 KiB mounted on a fresh folder, unmounted again at the end.
class SmallTmpfs {
 public:
  SmallTmpfs() { mounted_ = ::mount("tmpfs", dir_.dir().c_str(), "tmpfs", 0, "size=128k") == 0; }
  ~SmallTmpfs() {
    if (mounted_) ::umount(dir_.dir().c_str());
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& dir() const { return dir_.dir(); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

TEST(DiskFull, FullFileSystemFailsTheWriteAndKeepsTheOldFile) {
  for (const Writer& writer : writers()) {
    SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    expectRefusedAndUntouched(
        writer, disk.dir(), [](const ChildWork& work) { return runChild(work); }, ENOSPC);
  }
}

}  // namespace
}  // namespace talvoro::testing
