#include "door/multinode/node_race_flags.h"

#include <cctype>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/multinode/node_files.h"
#include "door/state/elapsed.h"
#include "door/state/money_rules.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/input.h"
#include "door/track/limits.h"
#include "door/track/random.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace {

constexpr char kRaceFile[] = "RACENUMS.ZVM";

constexpr int kLongestLookMilliseconds = 1000;
constexpr int16_t kLongestStep = 4;
constexpr int kTimeoutMinutes = 2;
constexpr uint8_t kIgnoredKey = 45;  // the minus character, as in every key wait

std::string OwnReadyFlag() {
  return NodeFlag(visit.node_text, "READY.ZVM");
}

// After a look at the flag files of the other node: a wait that a change in
// the door directory or a key ends at once, and that lasts a second at most.
void Nap() {
  platform::WaitForDirectoryChange(".", platform::MonotonicMs() + kLongestLookMilliseconds);
}

// One more pass of a wait for the other node: the caller's two minutes
// without a key and the end of his time end the visit, as at any prompt.
void KeepWaiting(uint8_t key, int64_t* last_press) {
  const int64_t now = platform::MonotonicMs();
  if (key != 0 && key != kIgnoredKey) *last_press = now;
  if (ElapsedMinutesBetween(*last_press, now) >= kTimeoutMinutes) TimeoutExit();
  if (TimeIsUp(ElapsedMinutes(), visit.minutes_left_at_entry)) ShowTimeUp();
  Nap();
}

void WriteRaceSteps() {
  std::string bytes(2 * kRaceStepsPerLane * 2, '\0');
  for (size_t step = 0; step < kRaceStepsPerLane; ++step) {
    WriteWord(bytes, step * 2, static_cast<uint16_t>(RandomBelow(kLongestStep + 1)));
    WriteWord(bytes, kRaceStepsPerLane * 2 + step * 2,
              static_cast<uint16_t>(RandomBelow(kLongestStep + 1)));
  }
  CheckFile(common::ReplaceFile(kRaceFile, bytes));
}

}  // namespace

bool OnNodeOne() {
  return visit.node_text == "1";
}

// The other caller may leave the room, or his door end, before he asks for
// the race: his room flag gone, or his node's door no longer running.
ReadyWait WaitForOtherNodeReady() {
  CreateFlag(OwnReadyFlag());
  int64_t last_press = platform::MonotonicMs();
  for (;;) {
    const bool other_ready = NodeFlagSet(visit.other_node, "READY.ZVM");
    const uint8_t key = PollKey();
    if (toupper(key) == 'A') {
      DeleteFlag(OwnReadyFlag());
      return ReadyWait::kAborted;
    }
    if (other_ready) return ReadyWait::kReady;
    if (!NodeFlagSet(visit.other_node, "INROOM.ZVM")) {
      DeleteFlag(OwnReadyFlag());
      return ReadyWait::kOtherLeft;
    }
    KeepWaiting(key, &last_press);
  }
}

bool OtherNodeStillReady() {
  return NodeFlagSet(visit.other_node, "READY.ZVM");
}

// Node 2 gives up when node 1 has left: no start flag, and node 1's ready
// flag gone (node 1 makes the start flag before it removes its ready flag)
// or its door no longer running. The caller's A, two minutes without a key
// and the end of his time end the wait as well.
StartWait WaitForStart() {
  int64_t last_press = platform::MonotonicMs();
  for (;;) {
    if (StartFlagSet()) return StartWait::kStarted;
    if (!NodeFlagSet(visit.other_node, "READY.ZVM")) {
      return StartFlagSet() ? StartWait::kStarted : StartWait::kOtherLeft;
    }
    const uint8_t key = PollKey();
    if (toupper(key) == 'A') return StartWait::kAborted;
    KeepWaiting(key, &last_press);
  }
}

void StartRace() {
  WriteRaceSteps();
  CreateFlag(kStartFlag);
}

void LeaveReady() {
  DeleteFlag(OwnReadyFlag());
}

void EndRace() {
  if (OnNodeOne()) DeleteFlag(kStartFlag);
}

void ReadRaceSteps(LaneSteps* lane1, LaneSteps* lane2) {
  std::string bytes;
  CheckFile(common::ReadWholeFile(kRaceFile, &bytes, 4 * kRaceStepsPerLane));
  if (bytes.size() < 4 * kRaceStepsPerLane) StopOnFileError({common::kDiskReadError, kRaceFile});
  for (size_t step = 0; step < kRaceStepsPerLane; ++step) {
    (*lane1)[step] = static_cast<int16_t>(ReadWord(bytes, step * 2));
    (*lane2)[step] = static_cast<int16_t>(ReadWord(bytes, kRaceStepsPerLane * 2 + step * 2));
    for (const int16_t value : {(*lane1)[step], (*lane2)[step]}) {
      if (value < 0 || value > kLongestStep) StopOnFileError({common::kInvalidNumber, kRaceFile});
    }
  }
}
