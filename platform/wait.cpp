#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"

namespace platform {

namespace {

constexpr int64_t kUnwatchedLookMs = 100;

volatile sig_atomic_t hangup_signalled = 0;     // SIGHUP that ends the visit
volatile sig_atomic_t terminate_signalled = 0;  // SIGTERM
// SIGHUPs of the kind a terminal's hang-up sends, counted as they come.
volatile sig_atomic_t terminal_hangups = 0;
sig_atomic_t terminal_hangups_sorted = 0;
pid_t session_leader = -1;
int wake_pipe[2] = {-1, -1};

struct DirectoryWatch {
  int fd = -1;
  std::string directory;
  bool failed = false;
};
DirectoryWatch watch;

// The hang-up of the controlling terminal sends SIGHUP from the kernel (to
// the session leader, and to the foreground process group once the leader
// has gone), and the leader, an interactive shell, passes it on to every job
// it started: as many as three reach a door started from a shell.
bool FromTerminalSide(const siginfo_t* info) {
  return info->si_code == SI_KERNEL || (info->si_code == SI_USER && info->si_pid == session_leader);
}

void OnHangupSignal(int signal_number, siginfo_t* info, void*) {
  if (signal_number == SIGTERM) {
    terminate_signalled = 1;
  } else if (FromTerminalSide(info)) {
    terminal_hangups = terminal_hangups + 1;
  } else {
    hangup_signalled = 1;
  }
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
  }
}

// A SIGHUP from the terminal's side while the sysop's own terminal (not the
// line) has hung up is his window closing: the visit goes on without the
// sysop's screen, however many come. On a terminal still there, or with the
// line as the terminal, it ends the visit as the BBS's SIGHUP does.
void SortTerminalHangups() {
  const sig_atomic_t counted = terminal_hangups;
  if (counted == terminal_hangups_sorted) return;
  terminal_hangups_sorted = counted;
  if (!ConsoleTerminalHungUp()) hangup_signalled = 1;
}

void DrainWakePipe() {
  char bytes[16];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool InputWaiting() {
  return (LineIsOpen() && LineDataReady()) || ConsoleKeyPressed();
}

// True when a watch of `directory` has just been started.
bool StartWatching(const char* directory) {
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
    if (wake_pipe[0] >= 0) fds[count++] = {wake_pipe[0], POLLIN, 0};
    if (LineIsOpen()) {
      line_index = count;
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
    const int64_t remaining = std::min(deadline_ms, look_ms) - now;
    if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(std::max<int64_t>(remaining, 0))) <=
        0) {
      continue;
    }
    // The wake bytes of signals that did not end the wait (the sysop's
    // window closing) are read, or every later poll would return at once.
    if (wake_pipe[0] >= 0 && fds[0].revents != 0) DrainWakePipe();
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

void InstallHangupSignals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  session_leader = getsid(0);
  struct sigaction action {};
  action.sa_sigaction = OnHangupSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool HangupSignalled() {
  return HangupSignal() != 0;
}

int HangupSignal() {
  if (terminate_signalled != 0) return SIGTERM;
  SortTerminalHangups();
  return hangup_signalled != 0 ? SIGHUP : 0;
}

void WaitUntil(int64_t deadline_ms, bool wake_on_input) {
  Wait(deadline_ms, wake_on_input, -1);
}

void WaitForDirectoryChange(const char* directory, int64_t deadline_ms) {
  if (StartWatching(directory)) return;
  if (watch.fd < 0) deadline_ms = std::min(deadline_ms, MonotonicMs() + kUnwatchedLookMs);
  Wait(deadline_ms, true, watch.fd);
}

}  // namespace platform
