#include "platform/round_nearest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace talvoro {
namespace {

struct RoundCase {
  float x;
  std::int32_t expected;
};

class RoundNearest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundNearest, HalvesAwayFromZeroOnTheFirstDecimal) {
  EXPECT_EQ(roundNearest(GetParam().x), GetParam().expected) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundNearest,
    ::testing::Values(RoundCase{2.5f, 3}, RoundCase{2.49f, 2}, RoundCase{-2.5f, -3},
                      RoundCase{-2.4f, -2}, RoundCase{0.0f, 0}, RoundCase{0.5f, 1},
                      RoundCase{-0.5f, -1},
                      // 0.35f lies just below 0.35: the first decimal is 3.
                      RoundCase{0.35f, 0}, RoundCase{-0.35f, 0},
                      // Only the first decimal counts: 1.46 would round up in two steps.
                      RoundCase{1.46f, 1}, RoundCase{12.5f, 13}, RoundCase{99.999f, 100}));

// Values no 32-bit integer can hold saturate instead of overflowing.
TEST(RoundNearestRange, SaturatesOutsideThirtyTwoBits) {
  EXPECT_EQ(roundNearest(2147483520.0f), 2147483520);
  EXPECT_EQ(roundNearest(3e9f), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(roundNearest(-3e9f), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(roundNearest(std::nanf("")), 0);
}

}  // namespace
}  // namespace talvoro
