// The league's timer as a sysop sets it up from the examples of timer/: the
// door directory and the program's path put in, systemd-analyze verifies the
// service and the timer, and the cron line runs the exchange in the door
// directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/host.h"
#include "tests/e2e/league_files.h"
#include "tests/support/shell_run.h"

namespace {

namespace fs = std::filesystem;

constexpr char kExampleDoorDirectory[] = "/opt/bbs/doors/zarvo";
constexpr char kExampleProgram[] = "/usr/games/zarvo";
constexpr char kSystemdAnalyze[] = "/usr/bin/systemd-analyze";

using host::Ran;
using host::Shell;

std::string Example(const std::string& name) {
  std::ifstream in(std::string(LEAGUE_TIMER_DIRECTORY) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The example with this board's door directory and program in it, as the
// sysop edits it.
std::string AsTheSysopSetsItUp(std::string text, const std::string& door_directory) {
  text = std::regex_replace(text, std::regex(kExampleDoorDirectory), door_directory);
  return std::regex_replace(text, std::regex(kExampleProgram), ZARVO_BINARY);
}

std::string Quoted(const std::string& text) {
  return "'" + std::regex_replace(text, std::regex("'"), R"('\'')") + "'";
}

TEST(LeagueTimer, SystemdVerifiesTheServiceAndTheTimer) {
  if (access(kSystemdAnalyze, X_OK) != 0) {
    GTEST_SKIP() << kSystemdAnalyze << " is not installed (Debian's systemd), and only root "
                 << "can install it: run make test as root once, or apt-get install systemd";
  }
  host::Door board;
  const fs::path units = fs::path(board.door_directory()).parent_path() / "units";
  fs::create_directories(units);
  for (const char* name : {"zarvo-league.service", "zarvo-league.timer"}) {
    const std::string text = Example(name);
    ASSERT_FALSE(text.empty()) << name;
    std::ofstream(units / name, std::ios::binary)
        << AsTheSysopSetsItUp(text, board.door_directory());
  }
  // The manual page the units name is not installed here: no look for it.
  const Ran verified = Shell(std::string(kSystemdAnalyze) + " verify --man=no " +
                             Quoted((units / "zarvo-league.service").string()) + " " +
                             Quoted((units / "zarvo-league.timer").string()));
  EXPECT_EQ(verified.exit_code, 0) << verified.output;
  // A setting systemd cannot parse is only a warning, which it says.
  EXPECT_EQ(verified.output, "");

  EXPECT_NE(Example("zarvo-league.service").find("\nExecStart=/usr/games/zarvo --league\n"),
            std::string::npos);
  EXPECT_NE(Example("zarvo-league.timer").find("\nOnCalendar=*:0/30\n"), std::string::npos);
}

TEST(LeagueTimer, TheCronLineRunsTheExchangeInTheDoorDirectory) {
  host::Door board;
  const fs::path mailer = fs::path(board.door_directory()).parent_path() / "mailer";
  fs::create_directories(mailer / "outb");
  fs::create_directories(mailer / "inb");
  std::vector<std::string> config = host::DefaultConfigLines();
  config[0] = "Board A";
  board.WriteDoorFile("ZARVO.CFG", host::TextFile(config));
  board.WriteDoorFile("ZARVO.NAM",
                      host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  host::LeagueSetup setup;
  setup.address = "1:100/1";
  setup.outbound = (mailer / "outb").string();
  setup.inbound = (mailer / "inb").string();
  setup.members = {{"1:100/2", host::MakeBoardKey().public_hex, "Board B"}};
  board.WriteDoorFile("ZVLEAGUE.CFG", host::LeagueConfigFile(setup));
  // The board's key, made once as its sysop makes it.
  const Ran key =
      Shell("cd " + Quoted(board.door_directory()) + " && " + ZARVO_BINARY + " --league-key");
  ASSERT_EQ(key.exit_code, 0) << key.output;

  // Every half hour, as the BBS's user: the command after the five times
  // and the user.
  std::smatch line;
  const std::string cron = AsTheSysopSetsItUp(Example("zarvo-league.cron"), board.door_directory());
  ASSERT_TRUE(std::regex_search(
      cron, line, std::regex(R"((?:^|\n)\*/30 \* \* \* \*\s+bbs\s+([^\n]*--league)\n)")))
      << cron;
  // From elsewhere, as cron starts it in the user's home directory.
  const Ran run = Shell("cd / && " + line[1].str());
  EXPECT_EQ(run.exit_code, 0) << run.output << board.DoorFile("ZARVO.LOG");
  EXPECT_EQ(run.output, "");
  // The standings it wrote there list this board's dog.
  EXPECT_TRUE(std::regex_search(board.DoorFile("ZARVOLEA.ASC"), std::regex("Rex +Board A")))
      << board.DoorFile("ZARVOLEA.ASC") << board.DoorFile("ZARVO.LOG");
}

}  // namespace
