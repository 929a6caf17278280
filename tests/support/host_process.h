// The test host's process harness: starts the real zarvo (or zvconfig) on a
// line (socket pair, pty, TCP connection or the sysop's own terminal) in a
// scratch door directory, reads what the caller and the sysop see, and
// reaps it.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/caller_terminal.h"
#include "tests/support/telnet_peer.h"

namespace host {

// A wrapper (StartOptions::wrapper) that runs the program under strace and
// injects `fault` into its calls of `syscall`, in strace's words:
// "delay_enter=1200000" (microseconds), "signal=KILL:when=1". With `paths`,
// only into its calls on those paths (as the door names them: "ZARVO.NAM").
std::vector<std::string> StraceFault(const std::string& syscall, const std::string& fault,
                                     const std::vector<std::string>& paths = {});

// kNone: /dev/null, no usable line; kTcp, kTcp6: a TCP connection on the
// IPv4 or IPv6 loopback, as a telnet server hands it over.
enum class Line { kSocket, kPty, kLocal, kNone, kTcp, kTcp6 };
enum class Sysop { kTerminal, kNone, kLineIsTerminal };

// The door's clock, through libfaketime. Every test runs the door on the
// sped-up clock unless it says otherwise: each of the door's waits (the
// closing dots, the refusals' pauses, the race's steps, the two minutes of
// inactivity) passes kClockRate times as fast.
constexpr int kClockRate = 40;
inline const std::string kSpedUpClock = "+0 x" + std::to_string(kClockRate);
// The real clock, for a test that says why it needs it.
constexpr char kRealClock[] = "";
// The sped-up clock from a local time, "2026-03-05 10:00:00" on.
std::string SpedUpClockFrom(const std::string& local_time);
// The real time `door_time` of the door's own takes on the sped-up clock.
std::chrono::milliseconds OnSpedUpClock(std::chrono::milliseconds door_time);

struct StartOptions {
  Line line = Line::kSocket;
  Sysop sysop = Sysop::kTerminal;
  // A FAKETIME value: kSpedUpClock, SpedUpClockFrom(), kRealClock or a
  // frozen time ("2026-12-22 10:00:00").
  std::string faketime = kSpedUpClock;
  // The test moves the door's clock on (Door::MoveClockOn): the door reads
  // its FAKETIME from a file at each look at the time. "+N xR" values only.
  bool movable_clock = false;
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, -1 for none
  bool drop_argument = true;  // pass the drop-file directory as argument
  int sysop_columns = 80;
  int sysop_rows = 25;
  std::vector<std::string> extra_arguments;
  std::vector<std::string> extra_environment;  // NAME=value, for the preloads
  std::string program = ZARVO_BINARY;          // or ZVCONFIG_BINARY
  // The door stops at each of its waits until Resume(), so that every
  // screen it leaves before a wait can be read (see wait_probe.cpp).
  bool stop_at_waits = false;
  // With stop_at_waits: above 0, the door's monotonic clock moves only in
  // its waits, each passing this many times as fast (see wait_probe.cpp).
  int wait_clock_rate = 0;
  // The door stops at each of its waits until the host has looked at its
  // screens there (the next look of a PumpUntil), then goes on by itself: a
  // message that stands for a moment of the door's sped-up clock is seen
  // however busy the machine. The door moves on only while it is pumped.
  bool seen_at_each_wait = false;
  // The caller's client speaks telnet: the door's commands are taken out
  // before his screen (the raw bytes stay in line_bytes).
  bool telnet = false;
  bool caller_utf8 = false;  // the caller's terminal speaks UTF-8
  std::string typed_ahead;   // on the line before the door starts
  // Above 2: the caller's line is passed at this descriptor, as a host
  // passes a socket it names in DOOR32.SYS, with standard input and output
  // on /dev/null.
  int line_descriptor = 0;
  // With line_descriptor: WWIV's STDIO exec mode. The door's standard input
  // and output are a pseudo-terminal of 80 by 25 (cooked, its controlling
  // terminal), the caller's socket stays open in the door at line_descriptor
  // all the same, and the host copies the bytes between the two, each LF
  // the door writes sent as CR LF. The caller's hang-up closes the
  // pseudo-terminal; the door's end closes the caller's socket.
  bool stdio_pump = false;
  // A command the program runs under (strace with its options), the
  // program's own command line after it. The wrapper keeps the real clock;
  // the program gets its own (strace's -E).
  std::vector<std::string> wrapper;
  // With the sysop's terminal: the door is started by an interactive shell
  // on it, as a sysop starts one by hand; the shell leads the terminal's
  // session and passes its hang-up on to the door. pid() is the door's.
  bool from_shell = false;
  // The program's TERM; empty: none at all, as under a BBS started as a daemon.
  std::string term = "xterm-256color";
  // Where the program starts; empty: the door directory.
  std::string working_directory;
  int user = -1;              // a user and group id to run as; -1 for the host's own
  int line_buffer_bytes = 0;  // SO_SNDBUF of the door's end of a socket line; 0 as is
  // SO_RCVBUF of the caller's end of a TCP line, set before it connects (a
  // small window that a frozen client soon fills); 0 as the kernel makes it.
  int caller_receive_bytes = 0;
};

// False when this machine has no IPv6 loopback.
bool Ipv6LoopbackWorks();

class Door {
 public:
  // A new door directory, or the shared one of another node.
  explicit Door(const std::string& shared_door_directory = "");
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  const std::string& door_directory() const { return door_directory_; }
  const std::string& drop_directory() const { return drop_directory_; }
  void WriteDoorFile(const std::string& name, std::string_view bytes);
  void WriteDropFile(const std::string& name, std::string_view bytes);
  void RemoveDropFile(const std::string& name);
  std::string DoorFile(const std::string& name) const;
  std::string DropFile(const std::string& name) const;
  bool DoorFileExists(const std::string& name) const;

  void Start(const StartOptions& options = {});
  void Send(std::string_view keys);
  bool WaitForCaller(std::string_view text, int timeout_ms = 15000);
  bool WaitForSysop(std::string_view text, int timeout_ms = 15000);
  // The exit code; -1 when the door is still running at the time-out,
  // 1000 plus the signal when a signal ended it.
  int WaitForExit(int timeout_ms = 20000);
  bool Running();
  // The door has ended and all its output is read.
  bool Ended() const { return Finished(); }
  // With stop_at_waits: the door has written its output and stopped before
  // a wait; everything it wrote has been read.
  bool StoppedAtWait() const { return stopped_at_wait_; }
  void Resume();
  void HangUp();
  // Closes the sysop's pseudo-terminal, as when his window is closed.
  void CloseSysop();
  // The caller stops reading the line (a frozen client), or reads again.
  void PauseLine(bool paused) { line_paused_ = paused; }
  void Signal(int signal_number);
  // With movable_clock: the door's clock jumps `seconds` ahead, its pace
  // unchanged. The door sees the jump at its next look at the time; a wait
  // already begun ends when it would have.
  void MoveClockOn(int seconds);
  pid_t pid() const { return pid_; }
  // With from_shell: the shell, until it has ended and been reaped (-1).
  pid_t shell_pid() {
    Reap(false);
    return shell_pid_;
  }

  Terminal caller{Terminal::Kind::kBbsCaller, 24, 80};
  TelnetPeer telnet_peer;  // used when StartOptions.telnet is set
  Terminal sysop{Terminal::Kind::kUtf8, 25, 80};
  std::string line_bytes;        // every byte the caller received
  std::string sysop_bytes;       // every byte drawn on the sysop's terminal
  std::string error_output;      // the door's standard error
  std::string Describe() const;  // both screens and standard error, for failures
  // Waits until rows 1 to 24 show the same characters to the caller and
  // the sysop (the sysop's terminal is redrawn at the door's next wait).
  bool WaitForSameScreens(int timeout_ms = 5000);
  // Reads the door's output until `done` holds, for at most `timeout_ms`.
  template <typename Done>
  bool PumpUntil(Done done, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (done()) return true;
      if (resume_when_seen_ && stopped_at_wait_) Resume();
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return false;
      if (Finished()) return done();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      Pump(static_cast<int>(std::min<int64_t>(left.count(), 50)));
    }
  }

 private:
  void Pump(int timeout_ms);
  void Reap(bool block);
  // `path` itself, or for a program run as another `user` a copy of it in
  // the scratch directory, which he may enter: the build tree may lie where
  // only its owner can reach it.
  std::string Runnable(const std::string& path, int user) const;
  bool Finished() const;
  void TakeOutput(int fd, std::string_view bytes);

  std::string base_directory_;  // removed at the end when owned
  std::string door_directory_;
  std::string drop_directory_;
  pid_t pid_ = -1;
  pid_t shell_pid_ = -1;  // with from_shell, until it is reaped
  int shell_status_ = -1;
  int exit_status_ = -1;
  int line_fd_ = -1;
  int sysop_fd_ = -1;
  int error_fd_ = -1;
  int stop_fd_ = -1;    // a byte each time the door stops at a wait
  int exit_fd_ = -1;    // readable once the door has ended (a pidfd)
  int resume_fd_ = -1;  // a byte lets it go on
  bool stopped_at_wait_ = false;
  // With stdio_pump: the host's ends of the door's pseudo-terminal and of
  // the caller's socket, and what waits to go to the caller.
  int pump_pty_fd_ = -1;
  int pump_socket_fd_ = -1;
  std::string pump_to_caller_;
  void PumpStdio(int fd);
  void StopStdioPump();
  bool resume_when_seen_ = false;  // StartOptions::seen_at_each_wait
  bool local_ = false;
  bool telnet_ = false;
  bool line_paused_ = false;
  bool faked_ = false;      // the door itself runs under libfaketime
  std::string clock_file_;  // with movable_clock: the FAKETIME the door reads
  long clock_offset_ = 0;   // its "+N", in seconds
  std::string clock_pace_;  // the rest of it, " x20"
};
}  // namespace host
