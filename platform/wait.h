// The one blocking primitive: poll() on the line, the sysop's keyboard and the
// hang-up signals (hangup.h), until input arrives, the line hangs up or a deadline passes.
#pragma once

#include <cstdint>

namespace platform {

// Writes out pending line output and redraws the sysop's screen first.
// With wake_on_input, returns as soon as a byte from the line or a key is
// waiting; without it, input that arrives is kept for later and the wait goes
// on. Always returns at the deadline (monotonic milliseconds) or on hang-up.
void WaitUntil(int64_t deadline_ms, bool wake_on_input);

// WaitUntil with wake_on_input that also returns when an entry of
// `directory` is made, removed or renamed. The directory is watched from the
// first call on, so that no change between two calls is missed: that first
// call only starts the watch and returns, for the caller to look again.
// Where the system gives no watch, the wait lasts 100 ms at most.
void WaitForDirectoryChange(const char* directory, int64_t deadline_ms);

// Writes out pending line output and redraws the sysop's screen, then sleeps.
// Returns early when the line hangs up, so that the next carrier check sees it.
void Delay(int milliseconds);
// The same, until a moment of MonotonicMs.
void DelayUntil(int64_t deadline_ms);

}  // namespace platform
