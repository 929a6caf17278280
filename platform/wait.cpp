/*
 * Puts the program to sleep in poll() while keeping the line and the sysop's keyboard served.
 * Delay and DelayUntil go through WaitUntil to Wait, which loops over pending output, the exit
 * checks and poll; WaitForDirectoryChange joins the same loop with an inotify descriptor. That
 * descriptor lives in the file-wide `watch` between calls, so changes made while nobody waits stay
 * queued in the kernel and end the next wait at once. One directory is watched at a time: naming
 * another closes the old watch.
 */
#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hangup.h"
#include "platform/line.h"

namespace platform {

namespace {

constexpr int64_t kUnwatchedLookMs = 100;

struct DirectoryWatch {
  int fd = -1;
  std::string directory;
  bool failed = false;
};
DirectoryWatch watch;

bool InputWaiting() {
  return (LineIsOpen() && LineDataReady()) || ConsoleKeyPressed();
}

// True when a watch of `directory` has just been started.
bool StartWatching(const char* directory) {
  // A failed start is remembered for this directory too, so later calls go on to the short wait
  // instead of trying inotify again.
  if (watch.directory == directory && (watch.fd >= 0 || watch.failed)) return false;
  if (watch.fd >= 0) close(watch.fd);
  watch = DirectoryWatch{};
  watch.directory = directory;
  watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  constexpr uint32_t kEntryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (watch.fd >= 0 && inotify_add_watch(watch.fd, directory, kEntryChanges) < 0) {
    close(watch.fd);
    watch.fd = -1;
  }
  watch.failed = watch.fd < 0;
  return !watch.failed;
}

void DrainWatch() {
  alignas(inotify_event) char events[4096];
  // The descriptor does not block, so read fails once the queue is empty and ends the loop.
  while (read(watch.fd, events, sizeof events) > 0) {
  }
}

// The one wait: flush, then poll until input (when woken by it), a change
// seen by `watch_fd` (when not -1), a hang-up or the deadline.
void Wait(int64_t deadline_ms, bool wake_on_input, int watch_fd) {
  LineFlush();
  ConsoleRender();
  for (;;) {
    if (wake_on_input && InputWaiting()) return;
    const int64_t look_ms = LineIsOpen() ? LineWatchOutput(deadline_ms) : INT64_MAX;
    if (HangupSignalled() || LineLost() || (ConsoleLost() && !LineIsOpen())) return;
    const int64_t now = MonotonicMs();
    if (now >= deadline_ms) return;

    pollfd fds[4];
    int count = 0;
    int line_index = -1;
    int keyboard_index = -1;
    int watch_index = -1;
    if (HangupWakeFd() >= 0) fds[count++] = {HangupWakeFd(), POLLIN, 0};
    if (LineIsOpen()) {
      line_index = count;
      // With no room, events is 0: poll still reports a hang-up or an error, but unread input
      // cannot wake it again and again.
      fds[count++] = {LineInputFd(), static_cast<short>(LineHasRoomForInput() ? POLLIN : 0), 0};
    }
    if (ConsoleKeyboardFd() >= 0) {
      keyboard_index = count;
      fds[count++] = {ConsoleKeyboardFd(), POLLIN, 0};
    }
    if (watch_fd >= 0) {
      watch_index = count;
      fds[count++] = {watch_fd, POLLIN, 0};
    }
    // At now 1000 with a deadline of 5000 and a look due at 1200, poll sleeps 200 ms. A moment
    // already past gives 0, since a negative timeout would block without end.
    const int64_t remaining = std::min(deadline_ms, look_ms) - now;
    if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(std::max<int64_t>(remaining, 0))) <=
        0) {
      continue;
    }
    // The wake bytes of signals that did not end the wait (the sysop's
    // window closing) are read, or every later poll would return at once.
    if (HangupWakeFd() >= 0 && fds[0].revents != 0) DrainHangupWakes();
    if (line_index >= 0 && fds[line_index].revents != 0) LineTakeInput(fds[line_index].revents);
    if (keyboard_index >= 0 && fds[keyboard_index].revents != 0) {
      ConsoleTakeKeys(fds[keyboard_index].revents);
    }
    if (watch_index >= 0 && fds[watch_index].revents != 0) {
      DrainWatch();
      return;
    }
  }
}

}  // namespace

void WaitUntil(int64_t deadline_ms, bool wake_on_input) {
  Wait(deadline_ms, wake_on_input, -1);
}

void Delay(int milliseconds) {
  DelayUntil(MonotonicMs() + milliseconds);
}
void DelayUntil(int64_t deadline_ms) {
  WaitUntil(deadline_ms, false);
}

void WaitForDirectoryChange(const char* directory, int64_t deadline_ms) {
  if (StartWatching(directory)) return;
  if (watch.fd < 0) deadline_ms = std::min(deadline_ms, MonotonicMs() + kUnwatchedLookMs);
  Wait(deadline_ms, true, watch.fd);
}

}  // namespace platform
