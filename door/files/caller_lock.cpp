#include "door/files/caller_lock.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/state/visit_state.h"
#include "door/terminal/fossil.h"
#include "door/terminal/output.h"
#include "platform/clock.h"

namespace {

constexpr const char* kRefusal[] = {
    "Sorry, you are already in the Zarvo door on another node!",
    "Please finish that visit first, then come back to the track.",
};
constexpr int kRefusalMilliseconds = 3000;
// A sysop's tool looks at a caller's lock, or holds it while it changes his
// record, for a moment only; a visit holds it for its whole length.
constexpr int kLookWaitMilliseconds = 1000;
constexpr int kRetryMilliseconds = 20;

int lock_fd = -1;
std::string lock_path;
VisitPresence presence;

// The visit's record in its lock file, for zarvo --who. A failure to write
// it stops nothing: the lock still holds.
void WritePresence() {
  if (lock_fd < 0) return;
  const std::string bytes = EncodeVisitPresence(presence);
  [[maybe_unused]] const ssize_t ignored = pwrite(lock_fd, bytes.data(), bytes.size(), 0);
}

// Nothing of this visit is saved: the other visit owns the caller's records.
// The line carries the refusal alone, without the carrier watch that would
// run a saving exit.
[[noreturn]] void RefuseSecondVisit() {
  LocalLineEnd();
  for (const char* line : kRefusal) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, line);
  }
  if (!LocalOperation()) {
    OpenRemotePort();
    FossilSendString(visit.port_number, "\x0c");
    for (const char* line : kRefusal) {
      FossilSendString(visit.port_number, line);
      FossilSendString(visit.port_number, "\n\r");
    }
  }
  platform::Delay(kRefusalMilliseconds);
  if (!LocalOperation()) FossilDeinit(visit.port_number);
  EndProgram(0);
}

}  // namespace

void HoldCallerLock() {
  const std::string path = CallerLockName(visit.caller_name);
  int fd = -1;
  int code = common::HoldLockFile(path, &fd);
  const int64_t give_up = platform::MonotonicMs() + kLookWaitMilliseconds;
  while (code == common::kLockViolation && platform::MonotonicMs() < give_up) {
    platform::Delay(kRetryMilliseconds);
    code = common::HoldLockFile(path, &fd);
  }
  if (code == common::kLockViolation) RefuseSecondVisit();
  CheckFile(code, path);
  lock_fd = fd;
  lock_path = path;
  presence.caller_name = visit.caller_name;
  presence.node.assign(1, visit.node_count >= 2 ? '?' : '1');  // "?" until the node is found
  presence.place = VisitPlace::kArriving;
  platform::GetDateAndTime(&presence.start_date, &presence.start_time);
  WritePresence();
}

void NoteVisitNode(const std::string& node_text) {
  if (presence.node == node_text) return;
  presence.node = node_text;
  WritePresence();
}

void NoteVisitPlace(VisitPlace place) {
  if (presence.place == place) return;
  presence.place = place;
  WritePresence();
}

void ReleaseCallerLock() {
  common::ReleaseLockFile(lock_path, lock_fd);
  lock_fd = -1;
}
