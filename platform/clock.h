// The system clock: time of day, date and a monotonic count.
#pragma once

#include <cstdint>

namespace platform {

struct TimeOfDay {
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t hundredths = 0;
};

struct Date {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t day_of_week = 0;  // 0 is Sunday
};

TimeOfDay GetTimeOfDay();
Date GetDate();
// Both from one reading of the clock.
void GetDateAndTime(Date* date, TimeOfDay* time);
int64_t MonotonicMs();

}  // namespace platform
