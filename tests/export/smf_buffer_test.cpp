#include "export/smf_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "export_fixtures.h"
#include "support/notice_text.h"

namespace talvoro {
namespace {

// Copies only the first count bytes, so that unused places in the fixed array do not enter the
// comparison.
std::vector<std::uint8_t> varLen(std::uint32_t value) {
  const VarLenBytes encoded = encodeVarLen(value);
  return std::vector<std::uint8_t>(encoded.bytes, encoded.bytes + encoded.count);
}

TEST(SmfBuffer, VariableLengthQuantities) {
  struct Case {
    std::uint32_t value;
    std::vector<std::uint8_t> bytes;
  };
  // Each byte carries seven bits, highest group first, with 0x80 set on all but the last. 16390 is
  // 1 * 16384 + 0 * 128 + 6, hence 0x81 0x80 0x06. The neighbours 127/128 and 16383/16384 are
  // where one more byte becomes necessary.
  const Case cases[] = {
      {0, {0x00}},
      {120, {0x78}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {16384 + 6, {0x81, 0x80, 0x06}},
      {2'097'152, {0x81, 0x80, 0x80, 0x00}},
      {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(varLen(c.value), c.bytes) << c.value;
  }
}

TEST(SmfBuffer, AppendsBytesLinesAndQuantities) {
  SmfBuffer buffer;
  EXPECT_TRUE(buffer.bytes().empty());
  EXPECT_TRUE(buffer.putByte(0x90));
  EXPECT_TRUE(buffer.putLine("a=1"));
  EXPECT_TRUE(buffer.putVarLen(16384));
  // putLine adds the line feed 0x0A itself.
  const std::vector<std::uint8_t> expected = {0x90, 'a', '=', '1', 0x0A, 0x81, 0x80, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.bytes().begin(), buffer.bytes().end()), expected);
  EXPECT_FALSE(buffer.overflowed());
}

TEST(SmfBuffer, OverflowIsMarkedAndStopsAppending) {
  SmfBuffer buffer;
  const std::vector<std::uint8_t> almostAll(static_cast<std::size_t>(smfsize) - 2, 0x55);
  ASSERT_TRUE(buffer.putBytes(almostAll));
  // A line of three bytes and its line feed does not fit in two: nothing of it is stored.
  EXPECT_FALSE(buffer.putLine("abc"));
  EXPECT_EQ(buffer.bytes().size(), static_cast<std::size_t>(smfsize) - 2);
  // Nothing is appended after the first refusal, not even what would fit.
  EXPECT_FALSE(buffer.putByte(1));
  EXPECT_FALSE(buffer.putVarLen(300));
  for (int i = 0; i < 1000; ++i) buffer.putByte(2);
  EXPECT_EQ(buffer.bytes().size(), static_cast<std::size_t>(smfsize) - 2);
  EXPECT_TRUE(buffer.overflowed());

  // The warning an export then gives.
  const Notice warning = SmfBuffer::overflowNotice();
  EXPECT_EQ(testing::japaneseText(warning), "smfbuf wroted over smfsize!");
  EXPECT_EQ(testing::japaneseCaption(warning), "Talvoro");
  EXPECT_EQ(warning.owner, Owner::mainWindow);
}

TEST(SmfBuffer, FillsToTheLastByte) {
  SmfBuffer buffer;
  // Leaves exactly one free byte: filling it is no overflow, and only the byte after it is.
  const std::vector<std::uint8_t> almostAll(static_cast<std::size_t>(smfsize) - 1, 0);
  ASSERT_TRUE(buffer.putBytes(almostAll));
  EXPECT_TRUE(buffer.putByte(7));
  EXPECT_EQ(buffer.bytes().size(), static_cast<std::size_t>(smfsize));
  EXPECT_FALSE(buffer.overflowed());
  EXPECT_FALSE(buffer.putByte(8));
  EXPECT_TRUE(buffer.overflowed());
}

}  // namespace
}  // namespace talvoro
