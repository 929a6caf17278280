#include "door/multinode/node_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/log/visit_log.h"
#include "door/multinode/node_files.h"
#include "platform/clock.h"

namespace {

// Another door holds a node's lock only while it clears that node's files,
// a few writes; a door that holds it longer runs on the same node.
constexpr int kLookWaitMilliseconds = 5000;
constexpr int kRetryMilliseconds = 20;

int own_node = 0;
int own_fd = -1;
std::string own_path;

std::string LockPath(int node) {
  return std::string(common::kLockFilePrefix) + "node-" + std::to_string(node);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void HoldNodeLock(int node) {
  own_node = node;
  const std::string path = LockPath(node);
  const int64_t give_up = platform::MonotonicMs() + kLookWaitMilliseconds;
  for (;;) {
    int fd = -1;
    const int code = common::HoldLockFile(path, &fd);
    if (code == common::kFileOk) {
      own_fd = fd;
      own_path = path;
      return;
    }
    if (code != common::kLockViolation) StopOnFileError(code, path);
    if (platform::MonotonicMs() >= give_up) {
      LogEvent("another door holds the lock of node " + std::to_string(node) +
               ": two doors run on one node");
      return;
    }
    platform::Delay(kRetryMilliseconds);
  }
}

void ReleaseNodeLock() {
  common::ReleaseLockFile(own_path, own_fd);
  own_fd = -1;
}

bool NodeInUse(int node) {
  if (node == own_node) return true;
  const std::string path = LockPath(node);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return true;
  struct stat held {
  }, named{};
  // The lock taken here, on the file of that name (not one its last holder
  // has just removed), is the node's own: nobody runs there.
  const bool gone = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                    flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
                    SameFile(held, named);
  if (gone) {
    const std::string cleared = ClearGoneNode(node);
    if (!cleared.empty()) {
      LogEvent("node " + std::to_string(node) + " has no door running: cleared " + cleared);
    }
    unlink(path.c_str());
  }
  close(fd);
  return !gone;
}
