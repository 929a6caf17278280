#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"

namespace platform {

namespace {

volatile sig_atomic_t hangup_signalled = 0;
int wake_pipe[2] = {-1, -1};

void OnHangupSignal(int) {
  hangup_signalled = 1;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
  }
}

bool InputWaiting() {
  return (LineIsOpen() && LineDataReady()) || ConsoleKeyPressed();
}

}  // namespace

void InstallHangupSignals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnHangupSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool HangupSignalled() {
  return hangup_signalled != 0;
}

void WaitUntil(int64_t deadline_ms, bool wake_on_input) {
  LineFlush();
  ConsoleRender();
  for (;;) {
    if (wake_on_input && InputWaiting()) return;
    if (HangupSignalled() || LineLost() || (ConsoleLost() && !LineIsOpen())) return;
    const int64_t now = MonotonicMs();
    if (now >= deadline_ms) return;

    pollfd fds[3];
    int count = 0;
    int line_index = -1;
    int keyboard_index = -1;
    if (wake_pipe[0] >= 0) fds[count++] = {wake_pipe[0], POLLIN, 0};
    if (LineIsOpen()) {
      line_index = count;
      fds[count++] = {LineInputFd(), static_cast<short>(LineHasRoomForInput() ? POLLIN : 0), 0};
    }
    if (ConsoleKeyboardFd() >= 0) {
      keyboard_index = count;
      fds[count++] = {ConsoleKeyboardFd(), POLLIN, 0};
    }
    const int64_t remaining = deadline_ms - now;
    if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(remaining)) <= 0) continue;
    if (line_index >= 0 && fds[line_index].revents != 0) LineTakeInput(fds[line_index].revents);
    if (keyboard_index >= 0 && fds[keyboard_index].revents != 0) {
      ConsoleTakeKeys(fds[keyboard_index].revents);
    }
  }
}

}  // namespace platform
