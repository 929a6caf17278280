#include "door/track/statistics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Statistics, SuccessRateRoundsHalvesAwayFromZero) {
  struct {
    double races;
    double wins;
    int rate;
  } cases[] = {{0, 0, 0}, {8, 1, 13}, {3, 1, 33}, {3, 2, 67}, {2, 1, 50}, {1, 1, 100}, {400, 1, 0}};
  for (const auto& test : cases) {
    EXPECT_EQ(SuccessRate(test.races, test.wins), test.rate) << test.wins << "/" << test.races;
  }
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
}

TEST(Statistics, TheFourColumnSignedField) {
  struct {
    int value;
    const char* shown;
  } cases[] = {{5, "  +5"},   {0, "   0"},   {-5, "  -5"},  {150, "+150"}, {-150, "-150"},
               {50, " +50"},  {-50, " -50"}, {9, "  +9"},   {10, " +10"},  {99, " +99"},
               {100, "+100"}, {-9, "  -9"},  {-10, " -10"}, {-99, " -99"}, {-100, "-100"}};
  for (const auto& test : cases) {
    EXPECT_EQ(SignedFieldPadding(test.value) + std::to_string(test.value), test.shown)
        << test.value;
  }
}

}  // namespace
