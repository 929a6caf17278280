#include "door/terminal/input.h"

#include <algorithm>
#include <cctype>

#include "door/state/elapsed.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/output.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/wait.h"

namespace {

constexpr int kTimeoutMinutes = 2;
constexpr size_t kInputWidth = 80;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;  // what the Backspace key of most of today's terminals sends
constexpr uint8_t kEnter = 13;
constexpr uint8_t kIgnoredKey = 45;  // the minus character, and Alt-X's second code

KeyWaitWatch key_wait_watch{};

// One look at the line and the keyboard; a local key wins over a line byte.
// The carrier's look takes in what the line holds.
uint8_t TakeKey() {
  uint8_t key = 0;
  CheckCarrier();
  if (!LocalOperation() && platform::LineInputTaken()) {
    key = platform::LineReceive();
  }
  if (platform::ConsoleKeyPressed()) key = platform::ConsoleReadKey();
  return key;
}

// The text typed is shown to other callers later (a dog name on the other
// node's screens): a control byte would steer their terminals.
bool IsControlByte(uint8_t key) {
  return key < 32 || key == 127;
}

bool IsRubout(uint8_t key) {
  return key == kBackspace || key == kDelete;
}

void EchoRubout(std::string& line) {
  line.pop_back();
  SendText("\x08 \x08");
}

// The key wait; with `until_time_up` it also ends, giving 0, once the
// caller's time in the door is up.
uint8_t WaitForKey(bool until_time_up) {
  const int64_t start = platform::MonotonicMs();
  for (;;) {
    const uint8_t key = TakeKey();
    if (key != 0 && key != kIgnoredKey) {
      if (key_wait_watch.key_taken != nullptr) key_wait_watch.key_taken();
      return key;
    }
    const int64_t now = platform::MonotonicMs();
    if (ElapsedMinutesBetween(start, now) >= kTimeoutMinutes) TimeoutExit();
    if (until_time_up && TimeIsUp(ElapsedMinutes(), visit.minutes_left_at_entry)) return 0;
    if (!platform::ConsoleKeyPressed()) {
      int64_t wait = MillisecondsUntilMinutes(start, now, kTimeoutMinutes);
      if (until_time_up) {
        wait = std::min(wait,
                        MillisecondsUntilMinutes(visit.entry_ms, now, visit.minutes_left_at_entry));
      }
      const int64_t deadline = now + wait;
      if (key_wait_watch.look == nullptr) {
        platform::WaitUntil(deadline, true);
      } else {
        platform::WaitForDirectoryChange(key_wait_watch.directory,
                                         std::min(deadline, key_wait_watch.look()));
      }
    }
  }
}

}  // namespace

void WatchKeyWaits(const KeyWaitWatch& watch) {
  key_wait_watch = watch;
}

uint8_t WaitKey() {
  return WaitForKey(false);
}

uint8_t WaitKeyInTime() {
  return WaitForKey(true);
}

char WaitForOneOf(std::string_view keys) {
  for (;;) {
    const char key = static_cast<char>(toupper(WaitKey()));
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

uint8_t PollKey() {
  return TakeKey();
}

std::string ReadText() {
  std::string line;
  uint8_t key = 0;
  do {
    key = WaitKey();
    if (IsRubout(key)) {
      if (line.empty()) {
        SendBell();
      } else {
        EchoRubout(line);
      }
    } else if (key != kEnter && !IsControlByte(key)) {
      SendText(std::string(1, static_cast<char>(key)));
      if (line.size() < kInputWidth) line += static_cast<char>(key);
    }
  } while (key != kEnter);
  return line;
}

std::string ReadDigits() {
  std::string digits;
  uint8_t key = 0;
  do {
    key = WaitKey();
    if (digits.size() == 3 && key != kEnter && !IsRubout(key)) {
      SendBell();
    } else if (IsRubout(key)) {
      if (digits.empty()) {
        SendBell();
      } else {
        EchoRubout(digits);
      }
    } else if (key >= '0' && key <= '9') {
      SendText(std::string(1, static_cast<char>(key)));
      digits += static_cast<char>(key);
    } else if (key != kEnter) {
      SendBell();
    }
  } while (key != kEnter);
  return digits;
}

void HitAnyKey() {
  SendColoured(kBrightGreen, "Hit [");
  SendColoured(kYellow, "Any Key");
  SendColoured(kBrightGreen, "] to Continue...");
  WaitKey();
}
