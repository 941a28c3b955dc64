// A save or an export killed (SIGKILL) at random moments: the destination
// always holds exactly the old file or exactly the new one, never a mixture,
// a truncated file or nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "export/vsq_writer.h"
#include "filled_project.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using std::chrono::nanoseconds;

constexpr int killPoints = 250;

struct KillTally {
  int oldBytes = 0;
  int newBytes = 0;
  int otherBytes = 0;
  int killedInFlight = 0;       // the kill arrived while the child still worked
  int leftoverTemporaries = 0;  // files a killed child left beside the target
};

// Everything in the folder except the target is what a killed writer left;
// it is counted and removed.
int removeLeftovers(const std::string& folder, const std::string& target) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path() == target) continue;
    std::filesystem::remove(entry.path());
    ++count;
  }
  return count;
}

// Writes `newBytes` into `target` (which holds `oldBytes`) by `write` in a
// child that is killed after a random time between 0 and 1.2 times a whole
// write's duration, `points` times.
KillTally killDuringWrites(const std::string& folder, const std::string& target,
                           const std::vector<std::uint8_t>& oldBytes,
                           const std::vector<std::uint8_t>& newBytes,
                           const std::function<bool(const std::string&)>& write,
                           std::uint32_t seed) {
  const ChildWork work = [&](std::string&) { return write(target) ? 0 : 1; };

  // A whole write, a few times: the longest sets the range of kill times.
  nanoseconds whole{0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(writeFile(target, oldBytes));
    const ChildOutcome outcome = runChild(work);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(readFile(target), newBytes);
    whole = std::max(whole, outcome.ran);
  }
  removeLeftovers(folder, target);

  KillTally tally;
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::int64_t> delay(0, whole.count() * 6 / 5);
  for (int point = 0; point < killPoints; ++point) {
    EXPECT_TRUE(writeFile(target, oldBytes));
    const ChildOutcome outcome = runChildAndKill(work, nanoseconds(delay(random)));
    tally.killedInFlight += outcome.killed ? 1 : 0;
    const std::vector<std::uint8_t> now = readFile(target);
    if (now == oldBytes) {
      ++tally.oldBytes;
    } else if (now == newBytes) {
      ++tally.newBytes;
    } else {
      ++tally.otherBytes;
      ADD_FAILURE() << "kill point " << point << ": the target holds " << now.size()
                    << " bytes that are neither the old " << oldBytes.size() << " nor the new "
                    << newBytes.size();
    }
    tally.leftoverTemporaries += removeLeftovers(folder, target);
  }
  return tally;
}

void report(const char* what, const KillTally& tally) {
  std::printf(
      "%s: %d kill points, %d killed while writing; target old %d, new %d, other %d; "
      "%d temporary files left by killed writers\n",
      what, killPoints, tally.killedInFlight, tally.oldBytes, tally.newBytes, tally.otherBytes,
      tally.leftoverTemporaries);
}

std::vector<std::uint8_t> bytesWrittenBy(const std::function<bool(const std::string&)>& write,
                                         const std::string& path) {
  EXPECT_TRUE(write(path));
  std::vector<std::uint8_t> bytes = readFile(path);
  std::filesystem::remove(path);
  return bytes;
}

TEST(InterruptedSave, ProjectFileIsOldOrNewAtEveryKillPoint) {
  TempDir dir;
  TempDir scratch;
  // About 800 KB, so that a kill can land inside the writing.
  FilledProject oldProject(100000, 1);
  FilledProject newProject(100500, 2);
  const auto saveOld = [&](const std::string& path) {
    return oldProject.project.saveProject(path).done;
  };
  const auto saveNew = [&](const std::string& path) {
    return newProject.project.saveProject(path).done;
  };
  const std::vector<std::uint8_t> oldBytes = bytesWrittenBy(saveOld, scratch.path("old.tlo"));
  const std::vector<std::uint8_t> newBytes = bytesWrittenBy(saveNew, scratch.path("new.tlo"));
  ASSERT_NE(oldBytes, newBytes);

  const KillTally tally =
      killDuringWrites(dir.dir(), dir.path("take.tlo"), oldBytes, newBytes, saveNew, 20261222);
  report("project save", tally);
  EXPECT_EQ(tally.otherBytes, 0);
  EXPECT_EQ(tally.oldBytes + tally.newBytes, killPoints);
  // The kill times span the whole write: both outcomes occur.
  EXPECT_GT(tally.oldBytes, 0);
  EXPECT_GT(tally.newBytes, 0);
}

TEST(InterruptedSave, VsqExportIsOldOrNewAtEveryKillPoint) {
  TempDir dir;
  TempDir scratch;
  FilledProject oldProject(20000, 3);
  FilledProject newProject(20400, 4);
  const auto exportOld = [&](const std::string& path) {
    return exportVsq(oldProject.project, path);
  };
  const auto exportNew = [&](const std::string& path) {
    return exportVsq(newProject.project, path);
  };
  const std::vector<std::uint8_t> oldBytes = bytesWrittenBy(exportOld, scratch.path("old.vsq"));
  const std::vector<std::uint8_t> newBytes = bytesWrittenBy(exportNew, scratch.path("new.vsq"));
  ASSERT_NE(oldBytes, newBytes);

  const KillTally tally =
      killDuringWrites(dir.dir(), dir.path("take.vsq"), oldBytes, newBytes, exportNew, 20261223);
  report("VSQ export", tally);
  EXPECT_EQ(tally.otherBytes, 0);
  EXPECT_EQ(tally.oldBytes + tally.newBytes, killPoints);
  EXPECT_GT(tally.oldBytes, 0);
  EXPECT_GT(tally.newBytes, 0);
}

}  // namespace
}  // namespace talvoro::testing
