// A picture of the whole client area for a person to look at: a generated
// recording of five sung syllables, real glyphs, a selection, the selected
// syllable and the playback cursor. Written into the test's temporary folder
// and, when TALVORO_PNG_OUT names a path, there as well.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qtsupport/png_writer.h"
#include "qtsupport/qt_text_renderer.h"
#include "support/track_frames.h"
#include "support/wav_fixture.h"
#include "view/client_area.h"
#include "view/view_fixture.h"
#include "view/view_layout.h"

namespace talvoro {
namespace {

using testing::ViewFixture;

constexpr double pi = 3.14159265358979323846;

// Times are in frames of 10 ms and the end is exclusive: 100 to 180 covers 1.00 s up to, but not
// including, 1.80 s.
struct Note {
  int startFrame;
  int endFrame;
  double hz;
  const char* cp932Lyric;
};

// あ い う え お
const Note notes[] = {
    {100, 180, 220.0, "\x82\xa0"}, {200, 300, 246.9, "\x82\xa2"}, {320, 420, 261.6, "\x82\xa4"},
    {450, 600, 293.7, "\x82\xa6"}, {650, 700, 329.6, "\x82\xa8"},
};

// Loudness 0..1 at time t: a quick attack and a slow release inside each note.
double loudness(double t) {
  for (const Note& note : notes) {
    const double start = note.startFrame * 0.01;
    const double end = note.endFrame * 0.01;
    if (t < start || t >= end) continue;
    const double attack = std::min(1.0, (t - start) / 0.05);
    const double release = std::min(1.0, (end - t) / 0.15);
    // The level holds at 0.85 from 0.05 s after the start until 0.15 s before the end. At 1.025 s
    // the first note is halfway up its attack: 0.85 * 0.5 * 1 = 0.425.
    return 0.85 * attack * release;
  }
  return 0.0;
}

// Pitch in Hz at time t, or 0 between notes. Each note starts 6 % low (220 Hz from about 207) and
// closes in with a 0.04 s time constant, under a 5.5 Hz vibrato of 1.2 % either way.
double pitchAt(double t) {
  for (const Note& note : notes) {
    const double start = note.startFrame * 0.01;
    if (t < start || t >= note.endFrame * 0.01) continue;
    const double glide = std::exp(-(t - start) / 0.04);  // from a little below the note
    return note.hz * (1.0 - 0.06 * glide) * (1.0 + 0.012 * std::sin(2 * pi * 5.5 * t));
  }
  return 0.0;
}

void fillGeneratedRecording(ViewFixture& f) {
  VoiceProject& p = f.project;
  std::vector<std::uint8_t> maxY = p.recording().envelopeMaxY();
  std::vector<std::uint8_t> minY = p.recording().envelopeMinY();
  const double columnSeconds = testing::fixtureSecondsPerColumn;
  double phase = 0;  // integrated, so that the vibrato bends the frequency only
  for (int column = 0; column < testing::fixtureColumns; ++column) {
    const double t = column * columnSeconds;
    const double hz = pitchAt(t) > 0 ? pitchAt(t) : 150.0;
    phase += 2 * pi * hz * columnSeconds;
    const double value =
        (loudness(t) + 0.015) * (0.75 * std::sin(phase) + 0.25 * std::sin(3 * phase));
    const auto c = static_cast<std::size_t>(column);
    maxY[c] = static_cast<std::uint8_t>(65 - static_cast<int>(std::max(value, 0.0) * 64));
    minY[c] = static_cast<std::uint8_t>(65 + static_cast<int>(std::max(-value, 0.0) * 64));
  }
  p.recording().setEnvelope(p.recording().geometry(), std::move(maxY), std::move(minY));
  for (int frame = 0; frame < testing::fixtureFrames; ++frame) {
    const double t = frame * 0.01;
    setF0At(p.tracks(), static_cast<std::size_t>(frame), static_cast<float>(pitchAt(t)));
    setVolumeAt(p.tracks(), static_cast<std::size_t>(frame),
                static_cast<std::int8_t>(std::lround(72 * loudness(t) / 0.85)));
  }
  for (int i = 0; i < 5; ++i)
    f.addSyllable(i, notes[i].startFrame, notes[i].endFrame, notes[i].cp932Lyric);
}

// Right and bottom are exclusive, and the rectangle must lie inside the image. Only the low 24
// bits are compared, because QImage reports opaque pixels with alpha 255.
bool anyPixel(const QImage& image, int left, int top, int right, int bottom, QRgb colour) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) return true;
    }
  }
  return false;
}

TEST(ClientAreaPicture, GeneratedRecordingWithSyllables) {
  QtTextRenderer renderer;
  ViewFixture f(&renderer);
  fillGeneratedRecording(f);
  f.project.syllables().select(2);
  f.render(4.6f, 5.4f);

  Surface area(clientAreaWidth, clientAreaHeight);
  composeClientArea(area, &f.view, true, view::viewLeftX + 600, renderer,
                    testing::japaneseBackdropTexts);

  testing::TempDir dir;
  const std::string path = dir.path("client_area.png");
  ASSERT_TRUE(writePng(area, path));
  if (const char* extra = std::getenv("TALVORO_PNG_OUT"); extra != nullptr && *extra != '\0') {
    EXPECT_TRUE(writePng(area, extra)) << extra;
  }

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
  ASSERT_EQ(image.width(), clientAreaWidth);
  ASSERT_EQ(image.height(), clientAreaHeight);
  EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFFu, view::panelGrey);
  EXPECT_TRUE(anyPixel(image, 34, 28, 788, 157, view::waveformBlue));
  EXPECT_TRUE(anyPixel(image, 34, 228, 788, 256, view::syllableFill));
  EXPECT_TRUE(anyPixel(image, 34, 228, 788, 256, view::selectedSyllableFill));
  EXPECT_TRUE(anyPixel(image, 34, 313, 788, 413, view::f0Red));
  EXPECT_TRUE(anyPixel(image, 34, 460, 788, 549, view::volumeGreen));
  EXPECT_TRUE(anyPixel(image, 34, 28, 788, 157, view::waveformBlue & view::selectionTint));
  EXPECT_TRUE(anyPixel(image, 10, 187, 60, 211, rgb(55, 55, 55)));  // "音波"
  EXPECT_TRUE(anyPixel(image, 170, 275, 200, 289, view::white));    // "発音"
  EXPECT_TRUE(anyPixel(image, 34, 9, 788, 27, view::black));        // ruler labels
  EXPECT_EQ(image.pixel(634, 100) & 0xFFFFFFu, view::cursorRed);
}

}  // namespace
}  // namespace talvoro
