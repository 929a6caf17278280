#include "door/state/elapsed.h"

#include <gtest/gtest.h>

namespace {

// Milliseconds of the monotonic clock from minutes, seconds and milliseconds.
constexpr int64_t At(int64_t minutes, int64_t seconds, int64_t milliseconds = 0) {
  return 1'000'000'000 + (minutes * 60 + seconds) * 1000 + milliseconds;
}

struct ElapsedCase {
  int64_t from;
  int64_t to;
  int minutes;
};

TEST(ElapsedMinutes, WholeMinutesOfTheMonotonicClock) {
  const ElapsedCase cases[] = {
      {At(0, 0), At(0, 59, 999), 0},     {At(0, 0), At(1, 0), 1},
      {At(0, 30), At(60, 10), 59},       {At(0, 30), At(60, 30), 60},  // past the hour
      {At(59, 30), At(61, 29), 1},       {At(59, 30), At(61, 30), 2},  // a key wait's time-out
      {At(0, 0, 990), At(1, 0, 989), 0}, {At(0, 0), At(1440 + 5, 0), 1445},  // a day and more
      {At(5, 0), At(4, 0), 0},  // never less than nothing
  };
  for (const ElapsedCase& test : cases) {
    EXPECT_EQ(ElapsedMinutesBetween(test.from, test.to), test.minutes)
        << test.from << " to " << test.to;
  }
}

TEST(ElapsedMinutes, WaitDeadlineIsTheMomentTheMinutesAreUp) {
  EXPECT_EQ(MillisecondsUntilMinutes(At(59, 30, 500), At(60, 30, 500), 2), 60000);
  EXPECT_EQ(MillisecondsUntilMinutes(At(59, 30), At(61, 29, 500), 2), 500);
  // Never a zero or negative wait, never longer than a minute.
  EXPECT_EQ(MillisecondsUntilMinutes(At(0, 0), At(2, 5), 2), 10);
  EXPECT_EQ(MillisecondsUntilMinutes(At(0, 0), At(0, 0), 2), 60000);
}

}  // namespace
