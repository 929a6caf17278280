// The demo board as a sysop tries it: demo/telnet/serve with socat in front,
// two callers on Debian's own telnet client (each on a pseudo-terminal, as in
// a terminal window), racing each other in the multi-node room.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_scripts.h"
#include "tests/support/caller_terminal.h"
#include "tests/support/host_process.h"
#include "tests/support/telnet_peer.h"

namespace {

namespace fs = std::filesystem;

using host::scripts::kAnyKey;
using host::scripts::kMenuPrompt;

// Empty or short when the file goes away meanwhile (a process's cmdline).
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A port nobody listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Read off the kernel's socket table, so that looking opens no connection
// (a connection would be a caller and take a node).
bool Listening(int port) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X 00000000:0000 0A", port);
  return Slurp("/proc/net/tcp").find(wanted) != std::string::npos;
}

// The demo's listener, started as `make demo` starts it, with the doors on
// the sped-up clock (demo_door).
class DemoBoard {
 public:
  DemoBoard() : port_(FreePort()) {
    char pattern[] = "/tmp/zarvo-demo-XXXXXX";
    scratch_ = std::string(mkdtemp(pattern)) + "/board";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      setenv("DEMO_DOOR_PROGRAM", ZARVO_BINARY, 1);
      setenv("DEMO_DOOR_PRELOAD", FAKETIME_LIBRARY, 1);
      setenv("DEMO_DOOR_FAKETIME", host::kSpedUpClock.c_str(), 1);
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0:abort_on_error=0", 1);
      const std::string port = std::to_string(port_);
      execl(DEMO_SERVE, DEMO_SERVE, DEMO_DOOR, scratch_.c_str(), port.c_str(), nullptr);
      _exit(127);
    }
  }
  ~DemoBoard() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (pid_t left : Leftovers()) kill(left, SIGKILL);
    fs::remove_all(fs::path(scratch_).parent_path());
  }
  DemoBoard(const DemoBoard&) = delete;
  DemoBoard& operator=(const DemoBoard&) = delete;

  bool WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Listening(port_)) return true;
      poll(nullptr, 0, 20);
    }
    return false;
  }
  // Ctrl-C at the sysop's terminal; the exit status of the script.
  int Interrupt() {
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  // Processes still running with the board's directory on their command line.
  std::vector<pid_t> Leftovers() const {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string command = Slurp(entry.path().string() + "/cmdline");
      for (char& byte : command) {
        if (byte == '\0') byte = ' ';
      }
      if (command.find(scratch_) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
  }
  int port() const { return port_; }
  std::string File(const std::string& name) const { return Slurp(scratch_ + "/" + name); }

 private:
  int port_;
  std::string scratch_;
  pid_t pid_ = -1;
};

// Debian's telnet client on a pseudo-terminal, read as a BBS terminal.
class TelnetCaller {
 public:
  explicit TelnetCaller(int port) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      const std::string port_text = std::to_string(port);
      execlp("telnet", "telnet", "127.0.0.1", port_text.c_str(), nullptr);
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~TelnetCaller() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }
  TelnetCaller(const TelnetCaller&) = delete;
  TelnetCaller& operator=(const TelnetCaller&) = delete;

  void Send(std::string_view keys) {
    [[maybe_unused]] ssize_t ignored = write(master_, keys.data(), keys.size());
  }
  bool WaitForCaller(std::string_view text, int timeout_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!screen.Contains(text)) {
      if (std::chrono::steady_clock::now() >= deadline || !Read(50)) return screen.Contains(text);
    }
    return true;
  }
  // Until the client ends (the board closed the connection).
  bool WaitForEnd(int timeout_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Read(50)) return waitpid(pid_, nullptr, 0) == pid_;
    }
    return false;
  }
  // From the title through a new caller's dog to the main menu's prompt.
  bool ReachMenu(const std::string& dog) {
    if (!WaitForCaller(kAnyKey)) return false;
    Send("\r");
    if (!WaitForCaller("Please enter a name for your dog [12 Chars MAX]: ")) return false;
    Send(dog + "\r");
    return WaitForCaller(kMenuPrompt);
  }
  std::string Describe() const { return "caller's screen:\n" + screen.Text(); }

  host::Terminal screen{host::Terminal::Kind::kBbsCaller, 24, 80};

 private:
  // False once the client has closed its terminal.
  bool Read(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    poll(&fd, 1, timeout_ms);
    char chunk[4096];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got > 0) screen.Feed(std::string_view(chunk, static_cast<size_t>(got)));
    return got > 0 || (got < 0 && errno == EAGAIN);
  }
  pid_t pid_ = -1;
  int master_ = -1;
};

// A plain TCP client (nc, `socat -`, a MUD client) whose Enter is `enter`:
// it answers no telnet command, and its screen shows what is not one.
class PlainCaller {
 public:
  PlainCaller(int port, std::string enter) : enter_(std::move(enter)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~PlainCaller() { close(fd_); }
  PlainCaller(const PlainCaller&) = delete;
  PlainCaller& operator=(const PlainCaller&) = delete;

  bool connected() const { return connected_; }
  void Send(std::string_view keys) {
    [[maybe_unused]] ssize_t ignored = send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL);
  }
  // A line typed and ended with this client's Enter.
  void Enter(std::string_view line) { Send(std::string(line) + enter_); }
  bool WaitForCaller(std::string_view text, int timeout_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!screen.Contains(text)) {
      if (std::chrono::steady_clock::now() >= deadline || !Read(50)) return screen.Contains(text);
    }
    return true;
  }
  // Until the board closes the connection.
  bool WaitForEnd(int timeout_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Read(50)) return true;
    }
    return false;
  }
  std::string Describe() const { return "caller's screen:\n" + screen.Text(); }

  host::Terminal screen{host::Terminal::Kind::kBbsCaller, 24, 80};

 private:
  // False once the board has closed the connection.
  bool Read(int timeout_ms) {
    pollfd fd{fd_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return true;
    char chunk[4096];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got > 0) screen.Feed(telnet_.Take(std::string_view(chunk, static_cast<size_t>(got))));
    return got > 0;
  }
  std::string enter_;
  int fd_ = -1;
  bool connected_ = false;
  host::TelnetPeer telnet_;
};

std::string ModUserOfNoChange() {
  return "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n";
}

TEST(Demo, TwoTelnetCallersRaceEachOtherAndAThirdIsToldTheNodesAreBusy) {
  DemoBoard board;
  ASSERT_TRUE(board.WaitUntilListening());
  TelnetCaller ann(board.port());
  ASSERT_TRUE(ann.WaitForCaller("Your name: ")) << ann.Describe();
  ASSERT_TRUE(ann.screen.Contains("node 1")) << ann.Describe();
  ann.Send("Ann Demo\r");
  ASSERT_TRUE(ann.ReachMenu("Rex")) << ann.Describe();

  TelnetCaller bob(board.port());
  ASSERT_TRUE(bob.WaitForCaller("Your name: ")) << bob.Describe();
  ASSERT_TRUE(bob.screen.Contains("node 2")) << bob.Describe();
  bob.Send("Bob Demo\r");
  ASSERT_TRUE(bob.ReachMenu("Fido")) << bob.Describe();

  {
    TelnetCaller third(board.port());
    ASSERT_TRUE(third.WaitForCaller("Both nodes of the Zarvo demo BBS are busy."))
        << third.Describe();
    EXPECT_TRUE(third.WaitForEnd()) << third.Describe();
  }

  ASSERT_TRUE(host::EnterRoom(ann));
  ASSERT_TRUE(host::EnterRoom(bob));
  ASSERT_TRUE(host::RaceTwoNodes(ann, bob));
  // The same race on both screens: the track and the winner.
  for (int row = 1; row <= 13; ++row) {
    EXPECT_EQ(ann.screen.Row(row), bob.screen.Row(row)) << "row " << row;
  }
  const std::string winner = ann.screen.Cells(16, 40, 2);
  EXPECT_TRUE(winner == "#1" || winner == "#2") << ann.Describe();
  EXPECT_EQ(bob.screen.Cells(16, 40, 2), winner) << bob.Describe();

  for (TelnetCaller* caller : {&ann, &bob}) {
    caller->Send("k");
    ASSERT_TRUE(caller->WaitForCaller("Multi-Node Room Commands")) << caller->Describe();
    ASSERT_TRUE(host::LeaveRoom(*caller));
    caller->Send("q");
    ASSERT_TRUE(caller->WaitForCaller("Final statistics for")) << caller->Describe();
    ASSERT_TRUE(caller->WaitForCaller("   Press any key...")) << caller->Describe();
    caller->Send("k");
    ASSERT_TRUE(caller->WaitForCaller("Woof!")) << caller->Describe();
    EXPECT_TRUE(caller->WaitForEnd()) << caller->Describe();
  }
  // A friendly race bets nothing: no minutes change hands.
  EXPECT_EQ(board.File("node1/MODUSER.DAT"), ModUserOfNoChange());
  EXPECT_EQ(board.File("node2/MODUSER.DAT"), ModUserOfNoChange());
  EXPECT_NE(board.File("door/ZARVO.NAM").find("Ann Demo"), std::string::npos);
  EXPECT_NE(board.File("door/ZARVO.NAM").find("Bob Demo"), std::string::npos);

  EXPECT_EQ(board.Interrupt(), 0);
  EXPECT_FALSE(Listening(board.port()));
  EXPECT_TRUE(board.Leftovers().empty());
}

// nc sends LF for Enter, a raw client CR, others CR LF: each names himself
// at the board's prompt and plays the door.
TEST(Demo, PlainTcpClientsEndTheirLinesWithLfCrOrCrLf) {
  DemoBoard board;
  ASSERT_TRUE(board.WaitUntilListening());
  const struct {
    const char* name;
    const char* enter;
  } callers[] = {{"Nc User", "\n"}, {"Raw User", "\r"}, {"Crlf User", "\r\n"}};
  for (const auto& test : callers) {
    SCOPED_TRACE(test.name);
    PlainCaller caller(board.port(), test.enter);
    ASSERT_TRUE(caller.connected());
    ASSERT_TRUE(caller.WaitForCaller("Your name: ")) << caller.Describe();
    caller.Enter(test.name);
    ASSERT_TRUE(caller.WaitForCaller(kAnyKey)) << caller.Describe();
    caller.Enter("");
    ASSERT_TRUE(caller.WaitForCaller("Please enter a name for your dog [12 Chars MAX]: "))
        << caller.Describe();
    caller.Enter("Rex");
    ASSERT_TRUE(caller.WaitForCaller(kMenuPrompt)) << caller.Describe();
    caller.Send("q");
    ASSERT_TRUE(caller.WaitForCaller("   Press any key...")) << caller.Describe();
    caller.Send("k");
    ASSERT_TRUE(caller.WaitForCaller("Woof!")) << caller.Describe();
    EXPECT_TRUE(caller.WaitForEnd()) << caller.Describe();
    EXPECT_NE(board.File("door/ZARVO.NAM").find(test.name), std::string::npos);
  }
  EXPECT_EQ(board.Interrupt(), 0);
}

TEST(Demo, CtrlCEndsTheVisitsInProgressAndTheirMinutesAreSaved) {
  DemoBoard board;
  ASSERT_TRUE(board.WaitUntilListening());
  TelnetCaller ann(board.port());
  ASSERT_TRUE(ann.WaitForCaller("Your name: ")) << ann.Describe();
  ann.Send("Ann Demo\r");
  ASSERT_TRUE(ann.ReachMenu("Rex")) << ann.Describe();

  EXPECT_EQ(board.Interrupt(), 0);
  EXPECT_TRUE(ann.WaitForEnd()) << ann.Describe();
  EXPECT_EQ(board.File("node1/MODUSER.DAT"), ModUserOfNoChange());
  EXPECT_NE(board.File("door/ZARVO.LOG").find("visit end: signal SIGTERM"), std::string::npos)
      << board.File("door/ZARVO.LOG");
  EXPECT_TRUE(board.Leftovers().empty());
}

}  // namespace
