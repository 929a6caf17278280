#include "platform/clock.h"

#include <ctime>

#include "platform/wait.h"

namespace platform {

namespace {

struct tm LocalNow(long* nanoseconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  if (nanoseconds != nullptr) *nanoseconds = now.tv_nsec;
  return local;
}

}  // namespace

TimeOfDay GetTimeOfDay() {
  long nanoseconds = 0;
  const struct tm local = LocalNow(&nanoseconds);
  return {static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
          static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
          static_cast<uint16_t>(nanoseconds / 10000000)};
}

Date GetDate() {
  const struct tm local = LocalNow(nullptr);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
          static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Delay(int milliseconds) {
  DelayUntil(MonotonicMs() + milliseconds);
}
void DelayUntil(int64_t deadline_ms) {
  WaitUntil(deadline_ms, false);
}

}  // namespace platform
