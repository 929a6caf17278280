#include "door/state/elapsed.h"

#include <algorithm>

#include "door/state/visit_state.h"
#include "platform/clock.h"

namespace {

constexpr int64_t kMinuteMs = 60000;

}  // namespace

int ElapsedMinutesBetween(int64_t from_ms, int64_t to_ms) {
  return static_cast<int>(std::max<int64_t>(to_ms - from_ms, 0) / kMinuteMs);
}

int16_t ElapsedMinutes() {
  return static_cast<int16_t>(
      std::min(ElapsedMinutesBetween(visit.entry_ms, platform::MonotonicMs()), 32767));
}

int64_t MillisecondsUntilMinutes(int64_t from_ms, int64_t now_ms, int minutes) {
  return std::clamp<int64_t>(from_ms + minutes * kMinuteMs - now_ms, 10, kMinuteMs);
}
