#include "platform/clock.h"

#include <ctime>

namespace platform {

void GetDateAndTime(Date* date, TimeOfDay* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  *date = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
           static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
  *time = {static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
           static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
           static_cast<uint16_t>(now.tv_nsec / 10000000)};
}

TimeOfDay GetTimeOfDay() {
  Date date;
  TimeOfDay time;
  GetDateAndTime(&date, &time);
  return time;
}

Date GetDate() {
  Date date;
  TimeOfDay time;
  GetDateAndTime(&date, &time);
  return date;
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
