#include "door/multinode/node_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace {

// Another door holds a node's lock only while it clears that node's files,
// shared and for a few writes; one that holds it alone, or longer, runs on
// the node.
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

// A door that runs on a node holds its lock alone; another door's look that
// clears a gone node holds it shared, for a moment.
bool HeldByARunningDoor(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // just removed by its last holder: look again
  const bool shared = flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);
  return !shared;
}

[[noreturn]] void RefuseSecondDoor(int node) {
  const std::string number = std::to_string(node);
  EndWithRefusal({
      "Sorry, another Zarvo door is running on node " + number + "!",
      "The BBS gave this visit the node of one in progress; please come back later.",
  });
}

}  // namespace

void HoldNodeLock(int node) {
  own_node = node;
  const std::string path = LockPath(node);
  const int64_t give_up = platform::MonotonicMs() + kLookWaitMilliseconds;
  for (;;) {
    int fd = -1;
    const common::FileError held = common::HoldLockFile(path, &fd);
    if (held.ok()) {
      own_fd = fd;
      own_path = path;
      return;
    }
    if (held.code != common::kLockViolation) StopOnFileError(held);
    // The host gave two callers one node number: nothing of this visit is
    // written, and the other visit is left alone.
    if (HeldByARunningDoor(path) || platform::MonotonicMs() >= give_up) RefuseSecondDoor(node);
    platform::Delay(kRetryMilliseconds);
  }
}

void ReleaseNodeLock() {
  common::ReleaseLockFile(own_path, own_fd);
  own_fd = -1;
}

bool DoorRunsOn(int node, void (*clear_gone)(int node)) {
  if (node == own_node) return true;
  const std::string path = LockPath(node);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return true;
  struct stat held {
  }, named{};
  // The lock taken here, on the file of that name (not one its last holder
  // has just removed), is the node's own: nobody runs there.
  const bool gone = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                    flock(fd, LOCK_SH | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
                    SameFile(held, named);
  if (gone) {
    clear_gone(node);
    unlink(path.c_str());
  }
  close(fd);
  return !gone;
}
