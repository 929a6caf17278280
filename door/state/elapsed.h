// The time the caller has spent in the door, on the monotonic clock: a change
// of the wall clock (summer time, a clock set by hand) neither shortens nor
// lengthens a visit.
#pragma once

#include <cstdint>

// Whole minutes from one moment of platform::MonotonicMs to another.
int ElapsedMinutesBetween(int64_t from_ms, int64_t to_ms);
// Whole minutes since the door entry time.
int16_t ElapsedMinutes();
// Milliseconds from `now_ms` until `minutes` whole minutes have passed since
// `from_ms` (at least 10, at most one minute, so that a wait looks again).
int64_t MillisecondsUntilMinutes(int64_t from_ms, int64_t now_ms, int minutes);
