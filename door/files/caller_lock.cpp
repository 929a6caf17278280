#include "door/files/caller_lock.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/state/visit_state.h"

namespace {

constexpr size_t kNodeTextLimit = 8;

int lock_fd = -1;
std::string lock_path;

// ".zarvo-lock-" and a 64-bit FNV-1a hash of the exact name: any name,
// whatever characters it holds, makes a plain file name.
std::string LockFileName(const std::string& caller_name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : caller_name) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return common::kLockFilePrefix + std::string(digits);
}

// The node the other visit wrote into the lock; empty when it names none (a
// door of an earlier version, or one that has not yet written it).
std::string NodeOfTheOtherVisit(const std::string& path) {
  std::string node;
  if (common::ReadWholeFile(path, &node, kNodeTextLimit) != common::kFileOk) return "";
  if (node.empty() || node.find_first_not_of("0123456789") != std::string::npos) return "";
  return node;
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
  const std::string path = LockFileName(visit.caller_name);
  int fd = -1;
  const int code = common::HoldLockFile(path, &fd);
  if (code == common::kLockViolation) RefuseSecondVisit(path);
  CheckFile(code, path);
  lock_fd = fd;
  lock_path = path;
  // A lock whose node could not be written still locks; a second visit is
  // then told "another node".
  const std::string text = node.substr(0, kNodeTextLimit);
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
  }
}

void ReleaseCallerLock() {
  common::ReleaseLockFile(lock_path, lock_fd);
  lock_fd = -1;
}
