/*
 * Plays the host around a door process: gives it a line to the caller, perhaps a sysop terminal, a
 * pipe for standard error and pipes to a wait probe, then collects what it writes. The Door
 * constructor lays out scratch directories, Start forks and execs, and Pump does one round of
 * polling, feeding the raw logs and the two terminals and reaping the process. Send and the waits
 * pump as they go, so the host needs no thread. A descriptor of -1 means closed, and exit_status_
 * stays negative until the process is reaped. Files the door reads at its start must be written
 * before Start.
 */
#include "tests/support/host_process.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/bbs_files.h"

// The programs the host runs are checked for leaks at every end (their
// ASAN_OPTIONS are the host's own); the host itself is not the door, and its
// scan at exit would cost a tenth of a test run.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace host {

namespace {

namespace fs = std::filesystem;

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}
void SetCloseOnExec(int fd) {
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

std::string MakeScratch() {
  std::string pattern = (fs::temp_directory_path() / "zarvo-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void OpenPty(int* master, int* slave, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(master, slave, nullptr, nullptr, &size) != 0) std::abort();
  // openpty has no flag for close-on-exec, so both ends get it here; otherwise the door would
  // inherit the host's end.
  SetCloseOnExec(*master);
  SetCloseOnExec(*slave);
}

// A connection on the loopback: `ours` the client's end, `theirs` the one
// the door gets; `receive_bytes` above 0 bounds what the client's end takes
// in. False when the family has no loopback here.
bool OpenTcpPair(int family, int* ours, int* theirs, int receive_bytes = 0) {
  sockaddr_storage address{};
  socklen_t length = 0;
  if (family == AF_INET) {
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
    ipv4->sin_family = AF_INET;
    ipv4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *ipv4;
  } else {
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    ipv6->sin6_family = AF_INET6;
    ipv6->sin6_addr = in6addr_loopback;
    length = sizeof *ipv6;
  }
  auto* any = reinterpret_cast<sockaddr*>(&address);
  const int listener = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel choose a free port, and getsockname writes it into `address` for the
  // connect below. The connection is completed in the listen queue, so connecting before accepting
  // does not block this one thread.
  bool done = listener >= 0 && bind(listener, any, length) == 0 && listen(listener, 1) == 0 &&
              getsockname(listener, any, &length) == 0;
  if (done) {
    *ours = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*ours >= 0 && receive_bytes > 0) {
      // Set before connect, since the window scale is agreed on in the handshake.
      setsockopt(*ours, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof receive_bytes);
    }
    done = *ours >= 0 && connect(*ours, any, length) == 0;
  }
  if (done) {
    *theirs = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    done = *theirs >= 0;
  }
  if (done) {
    // Each write of the client leaves as it was written.
    const int on = 1;
    setsockopt(*ours, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  // On failure `ours` or `theirs` may already be open; closing them is left to the caller.
  if (listener >= 0) close(listener);
  return done;
}

// The one child the shell `shell` starts: the door.
pid_t ShellsChild(pid_t shell) {
  const std::string children =
      "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
  // The shell may not have forked yet, and then the list is empty and the read fails. 500 looks,
  // 10 ms apart, give it about five seconds before the abort.
  for (int look = 0; look < 500; ++look) {
    std::ifstream listed(children);
    pid_t child = -1;
    if (listed >> child) return child;
    usleep(10000);
  }
  std::abort();
}

// A file that cannot be opened gives an empty string, the same as an empty file; DoorFileExists
// tells them apart.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

bool Ipv6LoopbackWorks() {
  int ours = -1;
  int theirs = -1;
  const bool works = OpenTcpPair(AF_INET6, &ours, &theirs);
  for (int fd : {ours, theirs}) {
    if (fd >= 0) close(fd);
  }
  return works;
}

std::string SpedUpClockFrom(const std::string& local_time) {
  return "@" + local_time + " x" + std::to_string(kClockRate);
}

std::chrono::milliseconds OnSpedUpClock(std::chrono::milliseconds door_time) {
  return door_time / kClockRate;
}

std::vector<std::string> StraceFault(const std::string& syscall, const std::string& fault,
                                     const std::vector<std::string>& paths) {
  // The result serves as a wrapper in front of the program, hence the full path: execve does not
  // search PATH. With `write` and `error=ENOSPC` it ends in inject=write:error=ENOSPC; each path
  // adds a -P, which limits the fault to calls on those files.
  std::vector<std::string> wrapper = {"/usr/bin/strace", "-qq", "--seccomp-bpf", "-o", "/dev/null"};
  for (const std::string& path : paths) wrapper.insert(wrapper.end(), {"-P", path});
  wrapper.insert(wrapper.end(),
                 {"-e", "trace=" + syscall, "-e", "inject=" + syscall + ":" + fault});
  return wrapper;
}

Door::Door(const std::string& shared_door_directory) {
  base_directory_ = MakeScratch();
  if (shared_door_directory.empty()) {
    door_directory_ = base_directory_ + "/door";
    fs::create_directory(door_directory_);
    WriteDoorFile("ZARVO.CFG", TextFile(DefaultConfigLines()));
  } else {
    // A shared directory is taken as it is: no ZARVO.CFG is written, and the destructor removes
    // just base_directory_. Drop files are private in either case.
    door_directory_ = shared_door_directory;
  }
  drop_directory_ = base_directory_ + "/drop";
  fs::create_directory(drop_directory_);
  WriteDropFile("DORINFO1.DEF", DorInfo(1, 1));
  WriteDropFile("EXITINFO.BBS", ExitInfo(Caller{}));
}

Door::~Door() {
  if (pid_ > 0 && exit_status_ < 0) {
    kill(pid_, SIGKILL);
    if (shell_pid_ > 0) kill(shell_pid_, SIGKILL);
    Reap(true);
  }
  for (int fd : {line_fd_, sysop_fd_, error_fd_, stop_fd_, resume_fd_, exit_fd_, pump_pty_fd_,
                 pump_socket_fd_}) {
    if (fd >= 0) close(fd);
  }
  std::error_code ignored;
  // The error_code forms keep the destructor from throwing. The mode is widened first so that a
  // narrowed one does not stop the removal.
  fs::permissions(base_directory_, fs::perms::all, ignored);
  fs::remove_all(base_directory_, ignored);
}

void Door::WriteDoorFile(const std::string& name, std::string_view bytes) {
  std::ofstream(door_directory_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

void Door::WriteDropFile(const std::string& name, std::string_view bytes) {
  std::ofstream(drop_directory_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

void Door::RemoveDropFile(const std::string& name) {
  std::error_code ignored;
  fs::remove(drop_directory_ + "/" + name, ignored);
}

std::string Door::DoorFile(const std::string& name) const {
  return Slurp(door_directory_ + "/" + name);
}

std::string Door::DropFile(const std::string& name) const {
  return Slurp(drop_directory_ + "/" + name);
}

bool Door::DoorFileExists(const std::string& name) const {
  return fs::exists(door_directory_ + "/" + name);
}

std::string Door::Runnable(const std::string& path, int user) const {
  if (user < 0) return path;
  // For another user the file is copied into the scratch directory and the way to it opened, as
  // mkdtemp leaves base_directory_ to its owner alone. Directories get search permission, the copy
  // read permission too, which a preloaded library needs. Copies are named by file name, so two
  // paths with one name share a copy.
  const std::string programs = base_directory_ + "/programs";
  const std::string copy = programs + "/" + fs::path(path).filename().string();
  std::error_code ignored;
  fs::create_directory(programs, ignored);
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ignored);
  for (const std::string& reachable : {base_directory_, programs, copy}) {
    fs::permissions(reachable, fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add, ignored);
  }
  fs::permissions(copy, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add,
                  ignored);
  return copy;
}

void Door::Start(const StartOptions& options) {
  int child_line = -1;
  int child_sysop = -1;
  local_ = options.line == Line::kLocal;
  int pump_socket = -1;
  // Two channels here: a socket pair between caller and host, and a pty for the door's standard
  // streams, with PumpStdio carrying bytes between them. The door also gets the host's socket end
  // as line_descriptor, which therefore must not be 0, 1 or 2.
  if (options.stdio_pump) {
    int pair[2];
    if (options.line_descriptor <= 2 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      std::abort();
    }
    line_fd_ = pair[0];
    pump_socket = pair[1];
    OpenPty(&pump_pty_fd_, &child_line, 25, 80);
  } else if (options.line == Line::kSocket) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    line_fd_ = pair[0];
    child_line = pair[1];
    if (options.line_buffer_bytes > 0) {
      setsockopt(child_line, SOL_SOCKET, SO_SNDBUF, &options.line_buffer_bytes, sizeof(int));
      setsockopt(line_fd_, SOL_SOCKET, SO_RCVBUF, &options.line_buffer_bytes, sizeof(int));
    }
  } else if (options.line == Line::kPty) {
    OpenPty(&line_fd_, &child_line, 24, 80);
  } else if (options.line == Line::kNone) {
    child_line = open("/dev/null", O_RDWR | O_CLOEXEC);
  } else if (options.line == Line::kTcp || options.line == Line::kTcp6) {
    if (!OpenTcpPair(options.line == Line::kTcp ? AF_INET : AF_INET6, &line_fd_, &child_line,
                     options.caller_receive_bytes)) {
      std::abort();
    }
  }
  telnet_ = options.telnet;
  if (options.caller_utf8) caller.SetKind(Terminal::Kind::kUtf8);
  // Written while the line still blocks and nobody reads it, so it must fit the line's buffers. It
  // waits there when the door starts.
  if (!options.typed_ahead.empty() &&
      write(line_fd_, options.typed_ahead.data(), options.typed_ahead.size()) !=
          static_cast<ssize_t>(options.typed_ahead.size())) {
    std::abort();
  }
  if (options.sysop == Sysop::kTerminal || local_) {
    OpenPty(&sysop_fd_, &child_sysop, options.sysop_rows, options.sysop_columns);
  }
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) std::abort();
  error_fd_ = error_pipe[0];
  int stop_pipe[2] = {-1, -1};
  int resume_pipe[2] = {-1, -1};
  const bool probed = options.stop_at_waits || options.seen_at_each_wait;
  // stop_at_waits wins when both options are set.
  resume_when_seen_ = options.seen_at_each_wait && !options.stop_at_waits;
  if (probed) {
    if (pipe2(stop_pipe, O_CLOEXEC) != 0 || pipe2(resume_pipe, O_CLOEXEC) != 0) std::abort();
    stop_fd_ = stop_pipe[0];
    resume_fd_ = resume_pipe[1];
  }

  // AddressSanitizer otherwise refuses to start when a preloaded library comes before its runtime.
  std::string asan_options = "ASAN_OPTIONS=verify_asan_link_order=0:abort_on_error=0";
  // LeakSanitizer cannot work under a tracer.
  if (!options.wrapper.empty()) asan_options += ":detect_leaks=0";
  std::vector<std::string> environment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", asan_options,
                                          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"};
  if (!options.term.empty()) environment.push_back("TERM=" + options.term);
  // The preloads and the clock are the program's own, not its wrapper's.
  std::vector<std::string> own = options.extra_environment;
  std::string preload;
  if (probed) {
    preload = Runnable(WAIT_PROBE_LIBRARY, options.user);
    own.push_back("ZARVO_WAIT_PROBE=" + std::to_string(stop_pipe[1]) + "," +
                  std::to_string(resume_pipe[0]));
    if (options.wait_clock_rate > 0) {
      own.push_back("ZARVO_WAIT_CLOCK=" + std::to_string(options.wait_clock_rate));
    }
  }
  // Under a wrapper the faked process is the wrapper's child.
  faked_ = !options.faketime.empty() && options.wrapper.empty();
  if (!options.faketime.empty()) {
    // Libraries are searched in the order listed, so the probe's functions are found before
    // libfaketime's.
    preload += (preload.empty() ? "" : ":") + Runnable(FAKETIME_LIBRARY, options.user);
    if (options.movable_clock) {
      // The form is an offset, a blank and a pace: "+3600 x10" is split into clock_offset_ 3600
      // and clock_pace_ " x10", the blank kept, so that MoveClockOn can join them again.
      const size_t pace = options.faketime.find(' ');
      if (options.faketime[0] != '+' || pace == std::string::npos) std::abort();
      clock_offset_ = std::stol(options.faketime.substr(1, pace - 1));
      clock_pace_ = options.faketime.substr(pace);
      clock_file_ = base_directory_ + "/faketime";
      MoveClockOn(0);
      own.push_back("FAKETIME_TIMESTAMP_FILE=" + clock_file_);
    } else {
      own.push_back("FAKETIME=" + options.faketime);
    }
    // libfaketime otherwise caches the time setting for some seconds, and a moved clock would show
    // late.
    own.push_back("FAKETIME_NO_CACHE=1");
  }
  if (!preload.empty()) own.push_back("LD_PRELOAD=" + preload);

  std::vector<std::string> arguments = options.wrapper;
  if (options.from_shell) {
    // The shell keeps the real clock and saves no history; env gives the
    // door its own environment. Not the last command, so run in a child.
    arguments = {"/bin/bash", "--norc",          "--noprofile", "-i",
                 "-c",        "\"$@\"; exit $?", "bash",        "/usr/bin/env"};
    // What follows the word bash in the list becomes "$@", so the shell runs env with the
    // NAME=value entries, then the program and its arguments. This list replaces any wrapper.
    arguments.insert(arguments.end(), own.begin(), own.end());
    environment.push_back("HISTFILE=");
    // The door, left by the shell as it goes, is this process's to reap.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  } else if (options.wrapper.empty()) {
    environment.insert(environment.end(), own.begin(), own.end());
  } else {
    // strace's -E sets a variable for the traced program alone.
    for (const std::string& entry : own) arguments.insert(arguments.end(), {"-E", entry});
  }
  arguments.push_back(Runnable(options.program, options.user));
  if (options.drop_argument) arguments.push_back(drop_directory_);
  for (const std::string& argument : options.extra_arguments) arguments.push_back(argument);

  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    // Taking a controlling terminal needs a session leader that has none yet; with `terminal` at
    // -1 the door runs without one.
    setsid();
    const int terminal = local_ || options.sysop == Sysop::kTerminal ? child_sysop
                         : options.sysop == Sysop::kLineIsTerminal   ? child_line
                                                                     : -1;
    if (terminal >= 0) {
      ioctl(terminal, TIOCSCTTY, 0);
      // Held open for the door's life, as a login session holds its terminal.
      fcntl(terminal, F_SETFD, 0);
    }
    if (probed) {
      // The probe finds these two by the numbers in its environment, so they must stay open across
      // execve.
      fcntl(stop_pipe[1], F_SETFD, 0);
      fcntl(resume_pipe[0], F_SETFD, 0);
    }
    dup2(error_pipe[1], 2);
    int stdio = local_ ? child_sysop : child_line;
    if (options.stdio_pump) {
      // Copied to 64 or above first: if the socket already had the number wanted, dup2 would do
      // nothing and leave close-on-exec set.
      const int socket = fcntl(pump_socket, F_DUPFD_CLOEXEC, 64);
      dup2(socket, options.line_descriptor);
    } else if (options.line_descriptor > 2) {
      // Out of the way of the descriptors about to be set.
      const int line = fcntl(child_line, F_DUPFD_CLOEXEC, 64);
      // A spare copy keeps the terminal open in case the next dup2 lands on its number.
      if (terminal >= 0) fcntl(terminal, F_DUPFD, 65);
      dup2(line, options.line_descriptor);
      stdio = open("/dev/null", O_RDWR | O_CLOEXEC);
    }
    dup2(stdio, 0);
    dup2(stdio, 1);
    if (options.file_size_limit >= 0) {
      // Ignored signals stay ignored across execve, so a write past the limit fails with EFBIG
      // instead of ending the door.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string& start_in =
        options.working_directory.empty() ? door_directory_ : options.working_directory;
    if (chdir(start_in.c_str()) != 0) _exit(127);
    if (options.user >= 0) {
      const auto id = static_cast<uid_t>(options.user);
      // Supplementary groups go first, then the group, then the user: after setuid the right to
      // change the others is gone.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    // _exit leaves alone the stdio buffers and exit handlers copied from the host. 127 tells of a
    // failed chdir or exec, 126 of a failed change of user.
    _exit(127);
  }
  if (options.from_shell) {
    shell_pid_ = pid_;
    pid_ = ShellsChild(shell_pid_);
  }
  // The door's end wakes the host at once, even when every descriptor of it
  // has closed before it can be reaped; without pidfds, the pump's timeout.
  exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  // The host's copies of the door's ends must go, or its reads would not see an end of file when
  // the door closes them.
  close(error_pipe[1]);
  if (probed) {
    close(stop_pipe[1]);
    close(resume_pipe[0]);
  }
  if (child_line >= 0) close(child_line);
  if (child_sysop >= 0) close(child_sysop);
  pump_socket_fd_ = pump_socket;
  // O_NONBLOCK belongs to the open file, not to the number: with stdio_pump the door's copy of the
  // socket becomes non-blocking too, while in the other cases the door's end has flags of its own.
  for (int fd : {line_fd_, sysop_fd_, error_fd_, stop_fd_, pump_pty_fd_, pump_socket_fd_}) {
    if (fd >= 0) SetNonBlocking(fd);
  }
}

void Door::Send(std::string_view keys) {
  const int fd = local_ ? sysop_fd_ : line_fd_;
  size_t done = 0;
  while (done < keys.size()) {
    // A line the door has closed is no signal to the host.
    ssize_t written = send(fd, keys.data() + done, keys.size() - done, MSG_NOSIGNAL);
    // A pty is no socket, so send fails with ENOTSOCK and write takes over.
    if (written < 0 && errno == ENOTSOCK)
      written = write(fd, keys.data() + done, keys.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      // The line is full. Pumping takes the door's output off meanwhile, so that the two do not
      // wait on each other.
      Pump(10);
    } else {
      return;
    }
  }
}

void Door::Reap(bool block) {
  // The shell comes first: the door becomes this process's child only once the shell has gone.
  if (shell_pid_ > 0 && waitpid(shell_pid_, &shell_status_, block ? 0 : WNOHANG) == shell_pid_) {
    shell_pid_ = -1;
  }
  if (pid_ <= 0 || exit_status_ >= 0) return;
  int status = 0;
  pid_t reaped = waitpid(pid_, &status, block ? 0 : WNOHANG);
  // A door that ended before its shell was the shell's to reap: the shell
  // ended with its exit code.
  if (reaped < 0 && errno == ECHILD && shell_pid_ < 0 && shell_status_ >= 0) {
    reaped = pid_;
    status = shell_status_;
  }
  if (reaped == pid_) {
    // An exit code is 0 to 255, so a signal cannot be mistaken for one: SIGKILL, 9, gives 1009.
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    if (exit_fd_ >= 0) {
      close(exit_fd_);
      exit_fd_ = -1;
    }
    // libfaketime names a semaphore and a shared memory after its process and
    // removes them as the process exits; a signal's end leaves them behind.
    if (WIFSIGNALED(status) && faked_) {
      const std::string id = std::to_string(pid_);
      unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
      unlink(("/dev/shm/faketime_shm_" + id).c_str());
    }
  }
}

void Door::TakeOutput(int fd, std::string_view bytes) {
  if (fd == line_fd_) {
    line_bytes += bytes;
    caller.Feed(telnet_ ? telnet_peer.Take(bytes) : std::string(bytes));
  } else if (fd == sysop_fd_) {
    sysop_bytes += bytes;
    sysop.Feed(bytes);
  } else {
    error_output += bytes;
  }
}

void Door::StopStdioPump() {
  for (int* fd : {&pump_pty_fd_, &pump_socket_fd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// WWIV's pump: the door's output to the caller with CR before each LF, the
// caller's bytes to the door as they come.
void Door::PumpStdio(int fd) {
  char chunk[4096];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got < 0 && errno == EAGAIN) return;
  // On Linux a pty master whose other end is closed fails with EIO rather than giving 0 bytes, so
  // both count as the end.
  if (got <= 0) {
    StopStdioPump();
    return;
  }
  const std::string_view bytes(chunk, static_cast<size_t>(got));
  if (fd == pump_socket_fd_) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t written = write(pump_pty_fd_, bytes.data() + done, bytes.size() - done);
      if (written > 0) {
        done += static_cast<size_t>(written);
      } else if (written < 0 && errno != EAGAIN) {
        return;
      }
    }
    return;
  }
  pump_to_caller_ += WithCrLf(bytes);
  while (!pump_to_caller_.empty()) {
    const ssize_t sent =
        send(pump_socket_fd_, pump_to_caller_.data(), pump_to_caller_.size(), MSG_NOSIGNAL);
    // What the socket does not take stays in pump_to_caller_ ahead of later output, so the order
    // holds.
    if (sent <= 0) return;
    pump_to_caller_.erase(0, static_cast<size_t>(sent));
  }
}

void Door::Pump(int timeout_ms) {
  pollfd fds[7];
  int count = 0;
  for (int fd :
       {line_fd_, sysop_fd_, error_fd_, stop_fd_, exit_fd_, pump_pty_fd_, pump_socket_fd_}) {
    // A paused line is left out of the poll, so its bytes pile up in the kernel's buffers. The
    // array has room for the seven descriptors listed.
    if (fd >= 0 && !(fd == line_fd_ && line_paused_)) fds[count++] = {fd, POLLIN, 0};
  }
  if (poll(fds, static_cast<nfds_t>(count), timeout_ms) > 0) {
    for (int index = 0; index < count; ++index) {
      // exit_fd_ just ends the wait; the Reap below deals with it.
      if (fds[index].revents == 0 || fds[index].fd == exit_fd_) continue;
      if (fds[index].fd == pump_pty_fd_ || fds[index].fd == pump_socket_fd_) {
        // PumpStdio may have closed both earlier in this round, while their old numbers are still
        // in fds.
        if (pump_pty_fd_ >= 0 && pump_socket_fd_ >= 0) PumpStdio(fds[index].fd);
        continue;
      }
      char chunk[4096];
      const ssize_t got = read(fds[index].fd, chunk, sizeof chunk);
      if (got <= 0) {
        if (got == 0 || errno != EAGAIN) {
          // The door's end is closed: stop watching it.
          int& fd = fds[index].fd == line_fd_    ? line_fd_
                    : fds[index].fd == sysop_fd_ ? sysop_fd_
                    : fds[index].fd == stop_fd_  ? stop_fd_
                                                 : error_fd_;
          close(fd);
          fd = -1;
        }
        continue;
      }
      if (fds[index].fd != stop_fd_) {
        TakeOutput(fds[index].fd, std::string_view(chunk, static_cast<size_t>(got)));
        continue;
      }
      // Stopped at a wait: what it wrote before is all in the line now.
      for (ssize_t more = 1; more > 0 && line_fd_ >= 0;) {
        more = read(line_fd_, chunk, sizeof chunk);
        if (more > 0) TakeOutput(line_fd_, std::string_view(chunk, static_cast<size_t>(more)));
      }
      stopped_at_wait_ = true;
    }
  }
  Reap(false);
}

void Door::Resume() {
  // One byte for one stop: a spare one would stay in the pipe and could let a later wait through.
  if (!stopped_at_wait_) return;
  stopped_at_wait_ = false;
  const char go = 'g';
  [[maybe_unused]] const ssize_t written = write(resume_fd_, &go, 1);
}

bool Door::Finished() const {
  // An exit status alone is not enough, as output may still lie unread in the descriptors.
  return exit_status_ >= 0 && line_fd_ < 0 && sysop_fd_ < 0 && error_fd_ < 0;
}

bool Door::WaitForCaller(std::string_view text, int timeout_ms) {
  return PumpUntil([&] { return caller.Contains(text); }, timeout_ms);
}

bool Door::WaitForSysop(std::string_view text, int timeout_ms) {
  return PumpUntil([&] { return sysop.Contains(text); }, timeout_ms);
}

int Door::WaitForExit(int timeout_ms) {
  // Every descriptor of the door closes when it ends; read them to the end.
  PumpUntil([&] { return exit_status_ >= 0 && error_fd_ < 0; }, timeout_ms);
  if (exit_status_ >= 0) PumpUntil([] { return false; }, 0);
  // At most 20 rounds of 10 ms, because a descriptor may stay open after the door has ended: a
  // paused line, for one, is not read.
  for (int index = 0; index < 20 && exit_status_ >= 0 && (line_fd_ >= 0 || sysop_fd_ >= 0);
       ++index) {
    Pump(10);
  }
  return exit_status_;
}

bool Door::Running() {
  // Reaps first, or a door that has just ended would count as running.
  Reap(false);
  return exit_status_ < 0;
}

void Door::HangUp() {
  if (line_fd_ >= 0) {
    close(line_fd_);
    line_fd_ = -1;
  }
}

void Door::CloseSysop() {
  if (sysop_fd_ >= 0) {
    close(sysop_fd_);
    sysop_fd_ = -1;
  }
}

void Door::Signal(int signal_number) {
  kill(pid_, signal_number);
}

void Door::MoveClockOn(int seconds) {
  if (clock_file_.empty()) std::abort();
  // Offsets add up: from "+3600 x10", moving on 60 seconds writes "+3660 x10".
  clock_offset_ += seconds;
  // Renamed into place whole: the door never reads half a line.
  const std::string next = clock_file_ + ".next";
  std::ofstream(next, std::ios::trunc) << "+" << clock_offset_ << clock_pace_ << "\n";
  fs::rename(next, clock_file_);
}

bool Door::WaitForSameScreens(int timeout_ms) {
  return PumpUntil(
      [&] {
        // Rows 1 to 24 are compared, as text and without colours; lower rows may differ.
        for (int row = 1; row <= 24; ++row) {
          if (caller.Row(row) != sysop.Row(row)) return false;
        }
        return true;
      },
      timeout_ms);
}

std::string Door::Describe() const {
  return "caller's screen:\n" + caller.Text() + "sysop's screen:\n" + sysop.Text() +
         "standard error:\n" + error_output;
}

}  // namespace host
