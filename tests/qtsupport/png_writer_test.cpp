// PNG output: the pixels survive a round trip, a file is replaced whole, and a
// failed write leaves nothing behind.
#include "qtsupport/png_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <filesystem>

#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::TempDir;

// Red encodes x and green y, so no two pixels match and a shifted or transposed image shows up.
// The components stay in byte range: at most 180 and 200, and blue at least 255 - 24 = 231.
Surface pattern() {
  Surface s(7, 5);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      s.pixels[static_cast<std::size_t>(y * s.width + x)] = rgb(x * 30, y * 50, 255 - x * y);
    }
  }
  return s;
}

TEST(PngWriter, PixelsSurviveARoundTrip) {
  TempDir dir;
  const std::string path = dir.path("picture.png");
  const Surface s = pattern();
  ASSERT_TRUE(writePng(s, path));
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
  ASSERT_EQ(image.width(), 7);
  ASSERT_EQ(image.height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // The mask drops QImage's alpha of 255; the surface keeps its top byte at zero.
      EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, s.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(PngWriter, ReplacesAnExistingFileWithoutLeftovers) {
  TempDir dir;
  const std::string path = dir.path("picture.png");
  // These three bytes are no PNG, so a successful load below proves the content was replaced.
  ASSERT_TRUE(testing::writeFile(path, {'o', 'l', 'd'}));
  ASSERT_TRUE(writePng(pattern(), path));
  QImage image;
  EXPECT_TRUE(image.load(QString::fromStdString(path), "PNG"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.dir())) {
    ++entries;
  }
  // A temporary file left beside the picture would make this 2.
  EXPECT_EQ(entries, 1);
}

// Covers a missing parent folder, a default-constructed surface and an empty path; the last check
// shows that none of them left a file or folder behind.
TEST(PngWriter, FailsCleanly) {
  TempDir dir;
  EXPECT_FALSE(writePng(pattern(), dir.path("missing/folder/picture.png")));
  EXPECT_FALSE(writePng(Surface(), dir.path("empty.png")));
  EXPECT_FALSE(writePng(pattern(), ""));
  EXPECT_FALSE(std::filesystem::exists(dir.path("empty.png")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.dir()));
}

}  // namespace
}  // namespace talvoro
