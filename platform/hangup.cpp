#include "platform/hangup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/console.h"

namespace platform {

namespace {

volatile sig_atomic_t hangup_signalled = 0;     // SIGHUP that ends the visit
volatile sig_atomic_t terminate_signalled = 0;  // SIGTERM
// SIGHUPs of the kind a terminal's hang-up sends, counted as they come.
volatile sig_atomic_t terminal_hangups = 0;
sig_atomic_t terminal_hangups_sorted = 0;
pid_t session_leader = -1;
int wake_pipe[2] = {-1, -1};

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

int HangupWakeFd() {
  return wake_pipe[0];
}

void DrainHangupWakes() {
  char bytes[16];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace platform
