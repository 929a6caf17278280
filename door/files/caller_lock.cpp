#include "door/files/caller_lock.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/state/visit_state.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace {

// A sysop's tool looks at a caller's lock, or holds it while it changes his
// record, for a moment only; a visit holds it for its whole length.
constexpr int kLookWaitMilliseconds = 1000;
constexpr int kRetryMilliseconds = 20;

int lock_fd = -1;
std::string lock_path;
VisitPresence presence;

// The visit's record in its lock file, for zarvo --who and a second visit of
// the caller. A failure to write it stops nothing: the lock still holds.
void WritePresence() {
  if (lock_fd < 0) return;
  const std::string bytes = EncodeVisitPresence(presence);
  [[maybe_unused]] const ssize_t ignored = pwrite(lock_fd, bytes.data(), bytes.size(), 0);
}

// The node the other visit wrote into the lock; empty when it names none (a
// door of an earlier version, or one that has not yet written it).
std::string NodeOfTheOtherVisit(const std::string& path) {
  std::string bytes;
  VisitPresence other;
  if (!common::ReadWholeFile(path, &bytes, kPresenceBytes).ok()) return "";
  if (!DecodeVisitPresence(bytes, &other)) return "";
  if (other.node.empty() || other.node.find_first_not_of("0123456789") != std::string::npos) {
    return "";
  }
  return other.node;
}

// Nothing of this visit is saved: the other visit owns the caller's records.
[[noreturn]] void RefuseSecondVisit(const std::string& path) {
  const std::string node = NodeOfTheOtherVisit(path);
  EndWithRefusal({
      "Sorry, you are already in the Zarvo door on " +
          (node.empty() ? std::string("another node") : "node " + node) + "!",
      "Please finish that visit first, then come back to the track.",
  });
}

}  // namespace

void HoldCallerLock(const std::string& node) {
  const std::string path = CallerLockName(visit.caller_name);
  int fd = -1;
  common::FileError error = common::HoldLockFile(path, &fd);
  const int64_t give_up = platform::MonotonicMs() + kLookWaitMilliseconds;
  while (error.code == common::kLockViolation && platform::MonotonicMs() < give_up) {
    platform::Delay(kRetryMilliseconds);
    error = common::HoldLockFile(path, &fd);
  }
  if (error.code == common::kLockViolation) RefuseSecondVisit(path);
  CheckFile(error);
  lock_fd = fd;
  lock_path = path;
  RegisterLockRelease(ReleaseCallerLock);
  presence.caller_name = visit.caller_name;
  presence.node = node;
  presence.place = VisitPlace::kArriving;
  platform::GetDateAndTime(&presence.start_date, &presence.start_time);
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
