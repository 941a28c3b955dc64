// The f0 table's numbers are the bytes printf's "%.Nf", "%.3f" and "%d" give
// in the C locale: the plain printf rows are the reference.

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "cli/f0_table.h"
#include "project/voice_project.h"
#include "support/recording_setup.h"

namespace talvoro {
namespace {

std::string referenceTable(const std::vector<float>& f0, const std::vector<std::int8_t>& volume,
                           double period, int decimals, char separator) {
  const char sep[2] = {separator, '\0'};
  std::string table = std::string("time") + sep + "f0" + sep + "voiced" + sep + "volume\n";
  for (std::size_t k = 0; k < f0.size(); ++k) {
    char row[160];
    const double seconds = static_cast<double>(k) * period;
    const auto value = static_cast<double>(f0[k]);
    const int voiced = f0[k] > 0 ? 1 : 0;
    const int length = k < volume.size()
                           ? std::snprintf(row, sizeof row, "%.*f%s%.3f%s%d%s%d\n", decimals,
                                           seconds, sep, value, sep, voiced, sep, volume[k])
                           : std::snprintf(row, sizeof row, "%.*f%s%.3f%s%d%s\n", decimals, seconds,
                                           sep, value, sep, voiced, sep);
    table.append(row, static_cast<std::size_t>(length));
  }
  return table;
}

TEST(F0Table, NumbersAreWhatPrintfWrites) {
  // Values at rounding edges, tiny, huge and negative, then a long run of
  // ordinary frames so that every time of a long take is covered.
  std::vector<float> f0 = {0.0f,      0.0005f,   0.0015f, 123.4565f,
                           199.9995f, 1e-30f,    -0.0f,   -3.25f,
                           1.0f,      999.9999f, 7e37f,   std::numeric_limits<float>::max(),
                           440.125f,  261.6256f, 0.001f};
  for (int k = 0; k < 70000; ++k) f0.push_back(k % 7 == 0 ? 0.0f : 80.0f + 0.0137f * k);
  std::vector<std::int8_t> volume;
  for (std::size_t k = 0; k + 3 < f0.size(); ++k)
    volume.push_back(static_cast<std::int8_t>(k % 73));
  // The tracks pad the shorter volume track with silence where it is set.
  std::vector<std::int8_t> heldVolume = volume;
  heldVolume.resize(f0.size(), 0);

  // Times with two decimals where the frame period is 10 ms, six where the
  // rounded frame step makes it 9.977 ms.
  struct Case {
    std::uint32_t rate;
    int decimals;
  };
  for (const Case c : {Case{44100, 2}, Case{22050, 6}}) {
    SCOPED_TRACE(c.rate);
    VoiceProject project;
    setSampleRate(project.recording(), c.rate);
    project.tracks().restore(F0Params{}, static_cast<std::int32_t>(f0.size()), f0, volume);
    WorkerPool pool(3);
    for (const char separator : {',', '\t'}) {
      const std::string expected =
          referenceTable(f0, heldVolume, project.secondsPerFrame(), c.decimals, separator);
      EXPECT_EQ(formatF0Table(project, separator), expected);
      EXPECT_EQ(formatF0Table(project, separator, &pool), expected);
    }
  }
}

}  // namespace
}  // namespace talvoro
