#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "support/attached_project.h"
#include "support/notice_text.h"
#include "support/track_frames.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::AttachedProject;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* loadCaption = "ファイル読込";

// Assembles the value byte by byte, lowest first, so the result does not depend on the byte order
// of the machine: 40 e2 01 00 gives 0x0001e240, which is 123456. The at() calls throw on an offset
// past the end, so a file that came out too short fails the test.
std::int32_t int32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(value);
}

// Copies the bit pattern instead of converting the number, so comparisons with == see exactly the
// float that was stored.
float floatAt(const Bytes& bytes, std::size_t offset) {
  const std::uint32_t raw = static_cast<std::uint32_t>(int32At(bytes, offset));
  float value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

// Overwrites four bytes in place and keeps the file's length, so a count can be made to disagree
// with the data behind it. Going through unsigned makes the shifts well defined for negative
// values: -1 becomes four bytes of 0xff.
void setInt32At(Bytes& bytes, std::size_t offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  }
}

void setFloatAt(Bytes& bytes, std::size_t offset, float value) {
  std::uint32_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  setInt32At(bytes, offset, static_cast<std::int32_t>(raw));
}

void setWavePath(VoiceProject& project, const std::string& path) {
  project.recording().setPath(path);
}

Syllable syllable(std::int32_t start, std::int32_t end, const std::string& cp932) {
  Syllable slot;
  slot.startFrame = start;
  slot.endFrame = end;
  std::memcpy(slot.lyric.data(), cp932.data(), cp932.size());
  return slot;
}

// 500 frames (F0 200 + i, volume i % 73) and syllables in slots 0, 2 and 5.
void fillProject(AttachedProject& fixture, const std::string& wavePath, std::int32_t dataBytes) {
  fixture.giveFrames(500);
  VoiceProject& project = fixture.project;
  for (int i = 0; i < 500; ++i) {
    setF0At(project.tracks(), i, 200.0f + static_cast<float>(i) * 0.5f);
    setVolumeAt(project.tracks(), i, static_cast<std::int8_t>(i % 73));
  }
  F0Params settings;
  settings.f0FloorHz = 80.0f;
  settings.f0CeilingHz = 650.0f;
  setSettings(project.tracks(), settings);
  setWavePath(project, wavePath);
  project.recording().setDataBytes(dataBytes);
  project.syllables().put(0, syllable(10, 20, "\x82\xa0"));          // あ
  project.syllables().put(2, syllable(30, 45, "\x82\xab\x82\xe1"));  // きゃ
  project.syllables().put(5, syllable(50, 60, "la"));
}

// A short tone as a recording; returns its data chunk size.
std::int32_t writeRecording(const std::string& path, std::size_t samples = 4000) {
  testing::WavFormat format;
  format.sampleRate = 8000;
  std::vector<std::int16_t> data(samples);
  // A ramp from 0 to 19500 that repeats every 40 samples, which is 200 Hz at this sample rate,
  // well inside the 16-bit range.
  for (std::size_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i % 40) * 500);
  writeFile(path, testing::makeWav16(format, data));
  // Two bytes a sample, so the default of 4000 samples gives 8000.
  return static_cast<std::int32_t>(samples * 2);
}

// Pins each offset by number instead of loading the file again, because a change made alike in the
// writer and the reader would pass a round trip and still make existing files unreadable.
TEST(SaveProject, WritesTheLayoutFieldByField) {
  TempDir dir;
  AttachedProject fixture;
  fillProject(fixture, "/music/voice.wav", 123456);
  const std::string path = dir.path("song.tlo");
  ASSERT_TRUE(fixture.save(path));

  const Bytes bytes = readFile(path);
  ASSERT_EQ(bytes.size(), 4344u);  // 290 + 8 * 500 + 18 * 3
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "tlo00.01");
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[9], 0);  // reserved
  // The path field takes 256 bytes, from 10 to 265, and the text in it ends at its NUL; the next
  // field therefore starts at 266.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), "/music/voice.wav");
  EXPECT_EQ(int32At(bytes, 266), 123456);
  EXPECT_EQ(floatAt(bytes, 270), 80.0f);
  EXPECT_EQ(floatAt(bytes, 274), 650.0f);
  EXPECT_EQ(floatAt(bytes, 278), 0.01f);
  EXPECT_EQ(int32At(bytes, 282), 500);
  for (int i = 0; i < 500; ++i) {
    // A frame record is eight bytes: the F0 as a float, then a group of four volume bytes.
    const std::size_t record = 286 + 8 * static_cast<std::size_t>(i);
    ASSERT_EQ(floatAt(bytes, record), 200.0f + static_cast<float>(i) * 0.5f) << i;
    for (int j = 0; j < 4; ++j) {  // the volume group repeats the next three frames
      // Past the last frame the group is filled with zeros. Frame 498 gives 60, 61, 0, 0: its own
      // volume, that of frame 499, and nothing for 500 and 501.
      const int expected = i + j < 500 ? (i + j) % 73 : 0;
      ASSERT_EQ(bytes[record + 4 + j], expected) << "frame " << i << " byte " << j;
    }
  }
  // The last group: the last frame's volume and three zero bytes.
  EXPECT_EQ(std::vector(bytes.begin() + 4282, bytes.begin() + 4286), (Bytes{499 % 73, 0, 0, 0}));
  // Counts the filled slots, not the highest slot in use: slots 0, 2 and 5 give 3.
  EXPECT_EQ(int32At(bytes, 4286), 3);
  const struct {
    int start;
    int end;
    const char* lyric;
  } records[] = {{10, 20, "\x82\xa0"}, {30, 45, "\x82\xab\x82\xe1"}, {50, 60, "la"}};
  for (int r = 0; r < 3; ++r) {
    // A syllable record is 18 bytes: start and end as four bytes each, then ten bytes of lyric.
    // The records begin right after the count, at 4286 + 4.
    const std::size_t at = 4290 + 18 * static_cast<std::size_t>(r);
    EXPECT_EQ(int32At(bytes, at), records[r].start);
    EXPECT_EQ(int32At(bytes, at + 4), records[r].end);
    // Compares all ten bytes, so the padding after a short lyric must be zero as well.
    Bytes lyric(10, 0);
    std::memcpy(lyric.data(), records[r].lyric, std::strlen(records[r].lyric));
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(at) + 8,
                    bytes.begin() + static_cast<long>(at) + 18),
              lyric);
  }
  EXPECT_TRUE(fixture.host.messages.empty());
}

TEST(SaveProject, WithoutSyllablesEndsWithACountOfZero) {
  TempDir dir;
  AttachedProject fixture;
  fixture.giveFrames(7);
  const std::string path = dir.path("empty.tlo");
  ASSERT_TRUE(fixture.save(path));
  const Bytes bytes = readFile(path);
  // The 290 bytes are the 286 before the first frame and the four of the syllable count, which is
  // written even when it is zero. Seven frames make 346 bytes, with the count at 342.
  ASSERT_EQ(bytes.size(), 290u + 8 * 7);
  EXPECT_EQ(int32At(bytes, bytes.size() - 4), 0);
}

TEST(SaveProject, ReplacesAnOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.path("song.tlo");
  // The old file is far longer than the new one of 314 bytes, so a save that wrote over it without
  // dropping the rest would show in the size.
  ASSERT_TRUE(writeFile(path, Bytes(9000, 0xaa)));
  AttachedProject fixture;
  fixture.giveFrames(3);
  ASSERT_TRUE(fixture.save(path));
  EXPECT_EQ(readFile(path).size(), 290u + 24);
  // One entry in the folder means that only the project itself is left there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SaveProject, ThroughASymbolicLinkReplacesTheFileItNames) {
  TempDir dir;
  const std::string real = dir.path("real.tlo");
  const std::string link = dir.path("link.tlo");
  ASSERT_TRUE(writeFile(real, Bytes{1}));
  std::filesystem::create_symlink(real, link);
  AttachedProject fixture;
  fixture.giveFrames(3);
  ASSERT_TRUE(fixture.save(link));
  // Putting a new file in the place of the link would turn the link into an ordinary file and
  // leave the real one at its single byte; both checks together rule that out.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(real).size(), 290u + 24);
}

// Files in a folder, by name.
std::vector<std::string> folderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives entries in no fixed order, so the names are sorted before tests
  // compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The save error: the number, then the file and the reason (a folder in the
// way is not a regular file).
std::string saveErrorText(int error, const std::string& path) {
  return "ファイルが保存できません:" + std::to_string(error) + " " + path + " (" +
         (error == EISDIR ? std::string("通常のファイルではありません") : std::strerror(error)) +
         ")";
}

void expectSaveError(const testing::ScriptedHost& host, int error, const std::string& path) {
  // An assertion, because the lines below index the first message and must not run on an empty
  // list.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, saveErrorText(error, path));
  EXPECT_EQ(host.messages[0].caption, "ファイル保存");
  EXPECT_EQ(host.messages[0].owner, Owner::none);
  EXPECT_EQ(host.messages[0].buttons, Buttons::ok);
}

TEST(SaveProject, ReportsAMissingFolderWithItsErrorNumber) {
  TempDir dir;
  AttachedProject fixture;
  fixture.giveFrames(3);
  const std::string path = dir.path("missing/song.tlo");
  EXPECT_FALSE(fixture.save(path));
  expectSaveError(fixture.host, ENOENT, path);
  // Spells the text out once in full, since expectSaveError builds its expectation with the same
  // helper each time and would not notice a mistake in that helper.
  EXPECT_EQ(fixture.host.messages[0].text,
            "ファイルが保存できません:2 " + path + " (No such file or directory)");
}

TEST(SaveProject, AFolderInPlaceOfTheTargetStaysAsItWas) {
  TempDir dir;
  const std::string path = dir.path("song.tlo");
  std::filesystem::create_directory(path);
  // With a file inside, the test can tell a folder left alone from one that was removed and made
  // again.
  ASSERT_TRUE(writeFile(path + "/inside", Bytes{1, 2, 3}));
  AttachedProject fixture;
  fixture.giveFrames(3);
  EXPECT_FALSE(fixture.save(path));
  expectSaveError(fixture.host, EISDIR, path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(readFile(path + "/inside"), (Bytes{1, 2, 3}));
  EXPECT_EQ(folderContents(dir.dir()), (std::vector<std::string>{"song.tlo"}));
}

// Saves a project of 500 frames (4290 bytes) with a file size limit of 1000
// bytes, as a full disk would stop it; 0 when the save failed and said so.
int saveUnderSizeLimit(const std::string& path) {
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with EFBIG, an error that the save can report.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1000, 1000};
  // A separate code for a failed setup, so it is not mistaken for a save that behaved wrongly.
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  AttachedProject fixture;
  fixture.giveFrames(500);
  const bool saved = fixture.save(path);
  const bool reported = fixture.host.messages.size() == 1 &&
                        fixture.host.messages[0].text == saveErrorText(EFBIG, path);
  return !saved && reported ? 0 : 1;
}

// A write that fails part-way must leave the old file untouched. The limit is
// set in a child process, so it does not reach the test program.
TEST(SaveProject, AFailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const std::string path = dir.path("song.tlo");
  const Bytes old(600, 0x5a);
  ASSERT_TRUE(writeFile(path, old));
  // The statement runs in a child process, and _exit hands its result over as the exit status
  // without running the exit handlers inherited from the test program. The empty pattern accepts
  // whatever the child prints.
  EXPECT_EXIT(_exit(saveUnderSizeLimit(path)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(folderContents(dir.dir()), (std::vector<std::string>{"song.tlo"}));
}

// Saves a project of 3 frames over `path` with the rights of an ordinary user
// (root, whom permission bits do not stop, gives its rights up first); 0 when
// the save was refused with the permission error and said so.
int saveAsOrdinaryUser(const std::string& path) {
  // The group has to go first: once setuid has given up root, the process may no longer change its
  // group. An ordinary user skips both calls and keeps its own identity.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
  AttachedProject fixture;
  fixture.giveFrames(3);
  const bool saved = fixture.save(path);
  const bool reported = fixture.host.messages.size() == 1 &&
                        fixture.host.messages[0].text == saveErrorText(EACCES, path);
  return !saved && reported ? 0 : 1;
}

// A write-protected project file stays as it is, even in a folder that allows
// replacing it; the rights are given up in a child process only.
TEST(SaveProject, AWriteProtectedFileIsRefusedAndKept) {
  TempDir dir;
  ::chmod(dir.dir().c_str(), 0777);
  const std::string path = dir.path("song.tlo");
  const Bytes old(50, 7);
  ASSERT_TRUE(writeFile(path, old));
  ::chmod(path.c_str(), 0444);
  // When the tests run as root, the child no longer owns the file; otherwise it does. Mode 0444
  // denies writing in both cases, so the same error is expected.
  EXPECT_EXIT(_exit(saveAsOrdinaryUser(path)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(folderContents(dir.dir()), (std::vector<std::string>{"song.tlo"}));
}

TEST(SaveProject, AReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempDir dir;
  const std::string folder = dir.path("locked");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/song.tlo";
  // Written before the folder loses its write permission, since no file could be created in it
  // afterwards.
  ASSERT_TRUE(writeFile(path, Bytes(50, 7)));
  ::chmod(folder.c_str(), 0555);
  AttachedProject fixture;
  fixture.giveFrames(3);
  // EXPECT and not ASSERT, so that the test goes on after a failure and gives the folder its write
  // permission back; without it the file inside could not be removed.
  EXPECT_FALSE(fixture.save(path));
  ::chmod(folder.c_str(), 0755);
  expectSaveError(fixture.host, EACCES, path);
  EXPECT_EQ(readFile(path), Bytes(50, 7));
}

// ---- loading -------------------------------------------------------------------

// A saved project of 500 frames and 3 syllables whose recording exists.
struct SavedProject {
  SavedProject() {
    // The recording comes first, because its data size is stored in the project and a load
    // compares the two.
    dataBytes = writeRecording(wavePath);
    AttachedProject source;
    fillProject(source, wavePath, dataBytes);
    source.save(projectPath);
    bytes = readFile(projectPath);
  }
  // The folder must be declared before the paths, whose initialisers call it, and it lives as long
  // as the object: the files are there while a test holds its SavedProject.
  TempDir dir;
  std::string wavePath = dir.path("voice.wav");
  std::string projectPath = dir.path("song.tlo");
  std::int32_t dataBytes = 0;
  Bytes bytes;
};

TEST(LoadProject, RestoresTracksParametersAndContiguousSyllables) {
  SavedProject saved;
  AttachedProject fixture;
  ASSERT_TRUE(fixture.load(saved.projectPath));
  VoiceProject& project = fixture.project;

  EXPECT_TRUE(fixture.host.messages.empty());
  EXPECT_EQ(project.frameCount(), 500);
  EXPECT_EQ(project.tracks().tracker()->params.f0FloorHz, 80.0f);
  EXPECT_EQ(project.tracks().tracker()->params.f0CeilingHz, 650.0f);
  EXPECT_EQ(project.tracks().tracker()->params.frameIntervalSeconds, 0.01f);
  ASSERT_EQ(project.tracks().f0().size(), 500u);
  EXPECT_EQ(project.tracks().f0()[499], 200.0f + 499 * 0.5f);
  ASSERT_GE(project.tracks().volume().size(), 500u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(project.tracks().volume()[i], i % 73) << i;
  EXPECT_EQ(project.recording().path(), saved.wavePath);
  EXPECT_EQ(project.recording().dataBytes(), saved.dataBytes);
  EXPECT_EQ(project.syllables().selected(), -1);
  EXPECT_EQ(fixture.view.zoom(), 0);
  EXPECT_EQ(fixture.view.scrollSteps(), 0);

  // Slots 0, 2 and 5 come back as slots 0, 1 and 2.
  const struct {
    int start;
    int end;
    const char* lyric;
  } expected[] = {{10, 20, "\x82\xa0"}, {30, 45, "\x82\xab\x82\xe1"}, {50, 60, "la"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(project.syllables()[i].startFrame, expected[i].start);
    EXPECT_EQ(project.syllables()[i].endFrame, expected[i].end);
    EXPECT_STREQ(project.syllables()[i].lyric.data(), expected[i].lyric);
  }
  for (int i = 3; i < syllableSlotCount; ++i) ASSERT_EQ(project.syllables()[i].startFrame, -1) << i;
}

TEST(LoadProject, ARoundTripReproducesEveryByte) {
  SavedProject saved;
  AttachedProject fixture;
  ASSERT_TRUE(fixture.load(saved.projectPath));
  const std::string again = saved.dir.path("again.tlo");
  ASSERT_TRUE(fixture.save(again));
  // Holds although the load moved the syllables to slots 0, 1 and 2: the file records their order
  // and not their slot numbers, so both arrangements are written alike.
  EXPECT_EQ(readFile(again), saved.bytes);
}

TEST(LoadProject, ReportsAFileThatCannotBeReadWithItsErrorNumber) {
  TempDir dir;
  std::filesystem::create_directory(dir.path("folder.tlo"));
  // A pipe with no writer is refused at once instead of waiting for one.
  ASSERT_EQ(::mkfifo(dir.path("pipe.tlo").c_str(), 0600), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {{dir.path("none.tlo"), ENOENT},
               {dir.path("folder.tlo"), EISDIR},
               {dir.path("pipe.tlo"), EINVAL}};
  for (const auto& c : cases) {
    AttachedProject fixture;
    EXPECT_FALSE(fixture.load(c.path));
    ASSERT_EQ(fixture.host.messages.size(), 1u) << c.path;
    EXPECT_EQ(fixture.host.messages[0].text,
              "ファイルが読み込めません:" + std::to_string(c.error) + " " + c.path + " (" +
                  (c.error == ENOENT ? std::strerror(ENOENT) : "通常のファイルではありません") +
                  ")");
    EXPECT_EQ(fixture.host.messages[0].caption, loadCaption);
    EXPECT_EQ(fixture.host.messages[0].owner, Owner::mainWindow);
  }
}

// Every damaged file is refused with one message, before the recording is
// looked for and before anything of the project changes.
TEST(LoadProject, RefusesDamagedFiles) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* text;  // nullptr: the damaged-file message of the loader
  };
  const std::size_t countAt = 286 + 8 * 500;
  const Case cases[] = {
      {"another kind", [](Bytes& b) { b[0] = 'x'; }, "Talvoro用ファイルではありません"},
      {"another version", [](Bytes& b) { b[7] = '2'; }, "tloファイルのバージョンが違います"},
      {"two bytes", [](Bytes& b) { b.resize(2); }, "Talvoro用ファイルではありません"},
      {"empty", [](Bytes& b) { b.clear(); }, "Talvoro用ファイルではありません"},
      {"cut in the magic", [](Bytes& b) { b.resize(6); }, nullptr},
      {"cut in the path", [](Bytes& b) { b.resize(100); }, nullptr},
      {"cut before N", [](Bytes& b) { b.resize(284); }, nullptr},
      {"cut in the frames", [](Bytes& b) { b.resize(286 + 8 * 250); }, nullptr},
      {"cut before S", [&](Bytes& b) { b.resize(countAt + 2); }, nullptr},
      {"cut in the syllables", [&](Bytes& b) { b.resize(countAt + 4 + 30); }, nullptr},
      {"last byte missing", [](Bytes& b) { b.pop_back(); }, nullptr},
      {"negative N", [](Bytes& b) { setInt32At(b, 282, -1); }, nullptr},
      {"N past the end", [](Bytes& b) { setInt32At(b, 282, 0x7fffffff); }, nullptr},
      {"N one too many", [](Bytes& b) { setInt32At(b, 282, 501); }, nullptr},
      {"negative S", [&](Bytes& b) { setInt32At(b, countAt, -3); }, nullptr},
      {"S above 1000", [&](Bytes& b) { setInt32At(b, countAt, 1001); }, nullptr},
      {"S past the end", [&](Bytes& b) { setInt32At(b, countAt, 4); }, nullptr},
      {"a byte after the last record", [](Bytes& b) { b.push_back(0); }, nullptr},
      {"path without its NUL", [](Bytes& b) { std::fill(b.begin() + 10, b.begin() + 266, 'a'); },
       nullptr},
  };
  for (const Case& c : cases) {
    SavedProject saved;
    Bytes bytes = saved.bytes;
    c.damage(bytes);
    const std::string path = saved.dir.path("damaged.tlo");
    ASSERT_TRUE(writeFile(path, bytes));

    AttachedProject fixture;
    EXPECT_FALSE(fixture.load(path)) << c.name;
    ASSERT_EQ(fixture.host.messages.size(), 1u) << c.name;
    const auto& message = fixture.host.messages[0];
    if (c.text) {
      EXPECT_EQ(message.text, c.text + ("\n\n" + path)) << c.name;
    } else {
      EXPECT_EQ(message.text.rfind("tloファイルが壊れています\n\n" + path + "\n", 0), 0u)
          << c.name << message.text;
    }
    EXPECT_EQ(message.caption, loadCaption) << c.name;
    EXPECT_EQ(message.owner, Owner::mainWindow) << c.name;
    EXPECT_TRUE(fixture.host.dialogs.empty()) << c.name;
    EXPECT_EQ(fixture.project.tracks().tracker(), nullptr) << c.name;
    EXPECT_TRUE(fixture.project.tracks().f0().empty()) << c.name;

    // The same bytes loaded where they are give the same refusal.
    AttachedProject fromBytes;
    const OpenOutcome held = fromBytes.project.loadProject(bytes, path);
    EXPECT_FALSE(held) << c.name;
    ASSERT_TRUE(held.outcome.notice) << c.name;
    EXPECT_EQ(testing::japaneseText(*held.outcome.notice), message.text) << c.name;
    EXPECT_EQ(testing::japaneseCaption(*held.outcome.notice), message.caption) << c.name;
  }
}

// A project file's bytes load as the file does, the recording opened at the
// path they store.
TEST(LoadProject, BytesLoadAsTheFileDoes) {
  SavedProject saved;
  AttachedProject fromFile;
  ASSERT_TRUE(fromFile.load(saved.projectPath));
  AttachedProject fromBytes;
  ASSERT_TRUE(fromBytes.opened(fromBytes.project.loadProject(saved.bytes, saved.projectPath)));
  EXPECT_TRUE(fromBytes.host.messages.empty());
  EXPECT_EQ(fromBytes.project.recording().path(), saved.wavePath);
  EXPECT_EQ(fromBytes.project.tracks().f0(), fromFile.project.tracks().f0());
  EXPECT_EQ(fromBytes.project.projectFileBytes(), saved.bytes);
}

// Values no save writes are refused with the file, the field and the reason,
// before the recording is looked for: they would place every note at 0 s,
// make every note the same, or drop syllables without a word.
TEST(LoadProject, RefusesValuesNoSaveWrites) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::size_t syllablesAt = 286 + 8 * 500 + 4;  // the first record
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string detail;
  };
  const Case cases[] = {
      {"frame interval 0", [](Bytes& b) { setFloatAt(b, 278, 0.0f); },
       "フレーム間隔(0.000)が正しくありません: 0より大きい数が必要です"},
      {"frame interval NaN", [&](Bytes& b) { setFloatAt(b, 278, nan); },
       "フレーム間隔(nan)が正しくありません: 0より大きい数が必要です"},
      {"F0 floor NaN", [&](Bytes& b) { setFloatAt(b, 270, nan); },
       "F0の下限(nan)が正しくありません: 0より大きい数が必要です"},
      {"negative F0 ceiling", [](Bytes& b) { setFloatAt(b, 274, -5.0f); },
       "F0の上限(-5.000)が正しくありません: 下限(80.000)より大きい数が必要です"},
      {"F0 NaN", [&](Bytes& b) { setFloatAt(b, 286 + 8 * 7, nan); },
       "フレーム7のF0(nan)が正しくありません: 0以上の数が必要です"},
      {"F0 infinite", [&](Bytes& b) { setFloatAt(b, 286 + 8 * 499, inf); },
       "フレーム499のF0(inf)が正しくありません: 0以上の数が必要です"},
      {"negative F0", [](Bytes& b) { setFloatAt(b, 286, -1.0f); },
       "フレーム0のF0(-1.000)が正しくありません: 0以上の数が必要です"},
      {"syllable ending before it starts", [&](Bytes& b) { setInt32At(b, syllablesAt + 4, 5); },
       "音節1(フレーム10〜5): 終わりが始まりより後にありません"},
      {"syllable of no frame", [&](Bytes& b) { setInt32At(b, syllablesAt + 4, 10); },
       "音節1(フレーム10〜10): 終わりが始まりより後にありません"},
      {"syllable past the last frame", [&](Bytes& b) { setInt32At(b, syllablesAt + 18 + 4, 500); },
       "音節2(フレーム30〜500): 最後のフレーム(499)より後で終わっています"},
      {"lyric not CP932",
       [&](Bytes& b) {
         b[syllablesAt + 2 * 18 + 8] = 0x82;  // a lead byte without a trail byte
         b[syllablesAt + 2 * 18 + 9] = 0x20;
       },
       "音節3(フレーム50〜60): 歌詞がShift_JIS(CP932)として読めません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedProject saved;
    Bytes bytes = saved.bytes;
    c.damage(bytes);
    const std::string path = saved.dir.path("damaged.tlo");
    ASSERT_TRUE(writeFile(path, bytes));
    AttachedProject fixture;
    EXPECT_FALSE(fixture.load(path));
    ASSERT_EQ(fixture.host.messages.size(), 1u);
    EXPECT_EQ(fixture.host.messages[0].text,
              "tloファイルが壊れています\n\n" + path + "\n" + c.detail);
    EXPECT_TRUE(fixture.host.dialogs.empty());
    EXPECT_TRUE(fixture.project.tracks().f0().empty());
  }
}

// The parser reads the bytes alone, as the loader does with the file's.
TEST(ParseProjectFile, ReadsTheBytesWithoutTheFile) {
  SavedProject saved;
  const ProjectFileParse parsed = parseProjectFile(saved.bytes);
  ASSERT_TRUE(parsed.contents.has_value());
  EXPECT_EQ(parsed.fault, ProjectFileFault::none);
  EXPECT_EQ(parsed.contents->f0.size(), 500u);
  EXPECT_EQ(parsed.contents->syllables.size(), 3u);
  EXPECT_STREQ(parsed.contents->wavePath.data(), saved.wavePath.c_str());

  Bytes damaged = saved.bytes;
  setFloatAt(damaged, 278, 0.0f);
  const ProjectFileParse refused = parseProjectFile(damaged);
  EXPECT_FALSE(refused.contents.has_value());
  EXPECT_EQ(refused.fault, ProjectFileFault::badValue);
  ASSERT_TRUE(refusalNotice(refused, "song.tlo"));
  EXPECT_EQ(testing::japaneseText(*refusalNotice(refused, "song.tlo")),
            "tloファイルが壊れています\n\nsong.tlo\nフレーム間隔(0.000)が正しくありません: "
            "0より大きい数が必要です");
  EXPECT_EQ(parseProjectFile({}).fault, ProjectFileFault::wrongKind);
}

TEST(LoadProject, ReadsAVersionWhateverTheReservedByte) {
  SavedProject saved;
  Bytes bytes = saved.bytes;
  // A save writes 0 here, but a load must accept other values too.
  bytes[9] = 0x7f;
  ASSERT_TRUE(writeFile(saved.projectPath, bytes));
  AttachedProject fixture;
  EXPECT_TRUE(fixture.load(saved.projectPath));
}

TEST(LoadProject, CutsALyricThatFillsItsWholeField) {
  SavedProject saved;
  Bytes bytes = saved.bytes;
  const std::size_t lyricAt = 4290 + 8;
  // "abcdefgh" and the first byte of あ at byte 9 (no NUL in the field), then
  // "aaaaaaaaaa" in the second record.
  const char first[] = "abcdefgh\x82\xa0";
  std::memcpy(bytes.data() + lyricAt, first, 10);
  std::memset(bytes.data() + lyricAt + 18, 'a', 10);
  ASSERT_TRUE(writeFile(saved.projectPath, bytes));

  AttachedProject fixture;
  ASSERT_TRUE(fixture.load(saved.projectPath));
  EXPECT_STREQ(fixture.project.syllables()[0].lyric.data(), "abcdefgh");
  EXPECT_STREQ(fixture.project.syllables()[1].lyric.data(), "aaaaaaaaa");
}

TEST(LoadProject, FindsAMovedRecordingThroughTheSearchAndSavesItsNewPath) {
  struct Case {
    const char* name;
    std::string storedPath;
  };
  const Case cases[] = {
      {"moved on this machine", "/no/such/folder/voice.wav"},
      // A project made on Windows: the path is CP932 ("C:\音声\voice.wav").
      {"Windows path", "C:\\\x89\xb9\x90\xba\\voice.wav"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string wav = dir.path("moved.wav");
    const std::int32_t dataBytes = writeRecording(wav);
    AttachedProject source;
    fillProject(source, c.storedPath, dataBytes);
    const std::string projectPath = dir.path("song.tlo");
    ASSERT_TRUE(source.save(projectPath));

    AttachedProject fixture;
    fixture.host.answers.push_back(Answer::ok);  // look for it
    fixture.host.dialogAnswers.push_back(wav);
    ASSERT_TRUE(fixture.load(projectPath)) << c.name;
    ASSERT_EQ(fixture.host.messages.size(), 1u) << c.name;
    const std::string& question = fixture.host.messages[0].text;
    EXPECT_EQ(question.rfind("WAVEファイルが見つかりません\n\n", 0), 0u) << question;
    EXPECT_TRUE(question.ends_with("\n\n探しますか？")) << question;
    EXPECT_EQ(fixture.host.dialogs.size(), 1u);
    EXPECT_EQ(fixture.project.frameCount(), 500);

    ASSERT_TRUE(fixture.save(projectPath));
    const Bytes bytes = readFile(projectPath);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), wav) << c.name;
  }
}

TEST(LoadProject, RefusesARecordingOfAnotherSize) {
  SavedProject saved;
  writeRecording(saved.wavePath, 4001);  // one sample more
  AttachedProject fixture;
  EXPECT_FALSE(fixture.load(saved.projectPath));
  ASSERT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(
      fixture.host.messages[0].text.rfind("Waveファイルがtloファイルの.wavと異なります\n\n", 0),
      0u);
}

// The window shows the project's F0 limits once the file is read, even when
// its recording then fails; a refused file has none.
TEST(LoadProject, ReturnsTheLimitsOnceTheFileIsRead) {
  SavedProject saved;
  {
    AttachedProject fixture;
    // Calls the project directly and not through the fixture's load, to see the returned limits
    // and notice themselves.
    const OpenOutcome loaded = fixture.project.loadProject(saved.projectPath);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded.limits);
    EXPECT_EQ(loaded.limits->floorHz, 80.0f);
    EXPECT_EQ(loaded.limits->ceilingHz, 650.0f);
  }
  // The project file stays the same; only its recording changes, so the next load reads the limits
  // and then fails at the size comparison.
  writeRecording(saved.wavePath, 4001);
  {
    AttachedProject fixture;
    const OpenOutcome loaded = fixture.project.loadProject(saved.projectPath);
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(loaded.outcome.notice);
    EXPECT_EQ(loaded.outcome.notice->owner, Owner::mainWindow);
    ASSERT_TRUE(loaded.limits);
    EXPECT_EQ(loaded.limits->floorHz, 80.0f);
  }
  const std::string other = saved.dir.path("other.tlo");
  ASSERT_TRUE(writeFile(other, Bytes{'x', 'y', 'z'}));
  AttachedProject fixture;
  const OpenOutcome refused = fixture.project.loadProject(other);
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.limits);
  EXPECT_TRUE(fixture.host.messages.empty());  // the core shows nothing itself
}

// The document asks nothing itself: a moved recording comes back as where it
// was looked for, and the front end finishes the load with the path it finds.
TEST(LoadProject, AMovedRecordingIsReportedAndReopenedWhereTheFrontEndFindsIt) {
  SavedProject saved;
  const std::string moved = saved.dir.path("moved.wav");
  std::filesystem::rename(saved.wavePath, moved);
  AttachedProject fixture;
  const OpenOutcome loaded = fixture.project.loadProject(saved.projectPath);
  EXPECT_FALSE(loaded);
  ASSERT_TRUE(loaded.missingRecording);
  EXPECT_EQ(loaded.missingRecording->path, saved.wavePath);
  EXPECT_EQ(testing::japaneseText(loaded.missingRecording->question),
            "WAVEファイルが見つかりません\n\n" + saved.wavePath + "\n\n探しますか？");
  EXPECT_EQ(loaded.missingRecording->question.owner, Owner::mainWindow);
  EXPECT_FALSE(loaded.outcome.notice);
  ASSERT_TRUE(loaded.limits);
  EXPECT_EQ(loaded.limits->floorHz, 80.0f);
  EXPECT_TRUE(fixture.host.messages.empty());
  EXPECT_TRUE(fixture.host.dialogs.empty());

  // Another recording of the wrong size is refused; the moved one is taken.
  const std::string other = saved.dir.path("other.wav");
  writeRecording(other, 4001);
  const Outcome refused = fixture.project.reopenWave(other);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(refused.notice);
  EXPECT_EQ(testing::japaneseText(*refused.notice),
            "Waveファイルがtloファイルの.wavと異なります\n\n" + other);
  ASSERT_TRUE(fixture.project.reopenWave(moved));
  EXPECT_EQ(fixture.project.recording().path(), moved);
  EXPECT_EQ(fixture.project.frameCount(), 500);
  EXPECT_GT(fixture.project.syllables().usedCount(), 0);
}

TEST(LoadProject, SearchCancelledFails) {
  SavedProject saved;
  std::filesystem::remove(saved.wavePath);
  AttachedProject fixture;
  fixture.host.answers.push_back(Answer::cancel);
  EXPECT_FALSE(fixture.load(saved.projectPath));
  // Cancelling the question ends the load before a file dialog opens.
  EXPECT_TRUE(fixture.host.dialogs.empty());
}

}  // namespace
}  // namespace talvoro
