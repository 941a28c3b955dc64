// A save or an export killed (SIGKILL) at random moments: the destination
// always holds exactly the old file or exactly the new one, never a mixture,
// a truncated file or nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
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
  int leftAfterNextSave = 0;    // of those, still there after the next whole save
};

// Everything in the folder except the target is what a killed writer left.
std::set<std::string> leftovers(const std::string& folder, const std::string& target) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path() != target) names.insert(entry.path().filename().string());
  }
  return names;
}

// Counts and removes what the folder holds besides the target.
int removeLeftovers(const std::string& folder, const std::string& target) {
  const std::set<std::string> names = leftovers(folder, target);
  for (const std::string& name : names)
    std::filesystem::remove(std::filesystem::path(folder) / name);
  return static_cast<int>(names.size());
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
  std::set<std::string> seen;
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
    // What a killed writer left stays for the next save to remove.
    for (const std::string& name : leftovers(folder, target)) {
      tally.leftoverTemporaries += seen.insert(name).second ? 1 : 0;
    }
  }
  EXPECT_EQ(runChild(work).exitCode, 0);
  tally.leftAfterNextSave = removeLeftovers(folder, target);
  return tally;
}

void report(const char* what, const KillTally& tally) {
  std::printf(
      "%s: %d kill points, %d killed while writing; target old %d, new %d, other %d; "
      "%d temporary files left by killed writers, %d of them after the next save\n",
      what, killPoints, tally.killedInFlight, tally.oldBytes, tally.newBytes, tally.otherBytes,
      tally.leftoverTemporaries, tally.leftAfterNextSave);
}

std::vector<std::uint8_t> bytesWrittenBy(const std::function<bool(const std::string&)>& write,
                                         const std::string& path) {
  EXPECT_TRUE(write(path));
  std::vector<std::uint8_t> bytes = readFile(path);
  std::filesystem::remove(path);
  return bytes;
}

using Writer = std::function<bool(VoiceProject&, const std::string&)>;

struct InterruptedWrite {
  const char* name;
  const char* fileName;
  // Large enough that a kill can land inside the writing (about 800 KB for
  // the project file).
  std::int32_t oldFrames;
  std::int32_t newFrames;
  std::uint32_t oldSeed;
  std::uint32_t newSeed;
  std::uint32_t killSeed;
  Writer write;
};

// Every file the system writes is the old or the new one at every kill point.
TEST(InterruptedSave, FileIsOldOrNewAtEveryKillPoint) {
  const InterruptedWrite cases[] = {
      {"project save", "take.tlo", 100000, 100500, 1, 2, 20261222,
       [](VoiceProject& p, const std::string& path) { return p.saveProject(path).done; }},
      {"VSQ export", "take.vsq", 20000, 20400, 3, 4, 20261223,
       [](VoiceProject& p, const std::string& path) { return exportVsq(p, path).done; }},
  };
  for (const InterruptedWrite& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir scratch;
    FilledProject oldProject(c.oldFrames, c.oldSeed);
    FilledProject newProject(c.newFrames, c.newSeed);
    const auto writeOld = [&](const std::string& path) {
      return c.write(oldProject.project, path);
    };
    const auto writeNew = [&](const std::string& path) {
      return c.write(newProject.project, path);
    };
    const std::vector<std::uint8_t> oldBytes = bytesWrittenBy(writeOld, scratch.path("old"));
    const std::vector<std::uint8_t> newBytes = bytesWrittenBy(writeNew, scratch.path("new"));
    ASSERT_NE(oldBytes, newBytes);

    const KillTally tally =
        killDuringWrites(dir.dir(), dir.path(c.fileName), oldBytes, newBytes, writeNew, c.killSeed);
    report(c.name, tally);
    EXPECT_EQ(tally.otherBytes, 0);
    EXPECT_EQ(tally.leftAfterNextSave, 0);
    EXPECT_EQ(tally.oldBytes + tally.newBytes, killPoints);
    // The kill times span the whole write: both outcomes occur.
    EXPECT_GT(tally.oldBytes, 0);
    EXPECT_GT(tally.newBytes, 0);
  }
}

}  // namespace
}  // namespace talvoro::testing
