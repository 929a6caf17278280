// README's "Hooking Zarvo into your BBS" entries, run as they are written
// there: each host's command, script or config taken from README.md, the
// built program in place of the installed /usr/games/zarvo and the scratch
// door directory in place of /opt/bbs/doors/zarvo, started the way that host
// starts a door (its working directory, its line, its drop files).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

namespace fs = std::filesystem;
using host::Door;
using host::StartOptions;
using host::scripts::kMenuPrompt;

constexpr char kInstalled[] = "/usr/games/zarvo";
constexpr char kDoorDirectory[] = "/opt/bbs/doors/zarvo";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// README's section of the hosts' entries.
std::string HostsSection() {
  std::ifstream in(ZARVO_README);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t start = readme.find("## Hooking Zarvo into your BBS");
  const size_t end = readme.find("\n## ", start + 1);
  return start == std::string::npos ? "" : readme.substr(start, end - start);
}

// The first indented code block after `marker` in the section, its lines
// without their indent.
std::vector<std::string> BlockAfter(const std::string& marker) {
  const std::string section = HostsSection();
  const size_t from = section.find(marker);
  if (from == std::string::npos) return {};
  std::istringstream lines(section.substr(from));
  std::vector<std::string> block;
  size_t indent = 0;
  bool blank_before = false;
  for (std::string line; std::getline(lines, line);) {
    const size_t text = line.find_first_not_of(' ');
    if (block.empty()) {
      if (blank_before && text != std::string::npos && text >= 4 && line[text] != '-') {
        indent = text;
        block.push_back(line.substr(indent));
      }
      blank_before = text == std::string::npos;
      continue;
    }
    if (text == std::string::npos || text < indent) break;
    block.push_back(line.substr(indent));
  }
  return block;
}

// A field of an SCFG or chain editor block: the value after its name.
std::string Field(const std::vector<std::string>& block, const std::string& name) {
  for (const std::string& line : block) {
    if (line.rfind(name + "  ", 0) == 0) {
      return line.substr(line.find_first_not_of(' ', name.size()));
    }
  }
  return "";
}

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The installed program and the door directory as this test has them.
std::string Here(const Door& door, std::string text) {
  return Replaced(Replaced(text, kInstalled, ZARVO_BINARY), kDoorDirectory, door.door_directory());
}

// A command line started as the host starts it: its first word the program.
void StartAsTheHost(Door& door, const std::vector<std::string>& words, StartOptions options) {
  ASSERT_FALSE(words.empty());
  options.program = words[0];
  options.extra_arguments.assign(words.begin() + 1, words.end());
  options.drop_argument = false;
  door.Start(options);
}

// The README's script, saved where README says, executable.
void SaveScript(const Door& door, const std::vector<std::string>& block, const std::string& path) {
  ASSERT_FALSE(block.empty());
  ASSERT_EQ(block[0], "#!/bin/sh");
  std::ofstream out(path);
  for (const std::string& line : block) out << Here(door, line) << "\n";
  out.close();
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// A track that takes every bet, and Ann's dog Rex.
void SetUpDoor(Door& door) {
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[3] = "0";
  lines[4] = "0";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  door.WriteDoorFile("ZARVO.NAM",
                     host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
}

// A visit of one lost race of 5 minutes, from the title to the door's end.
void LoseARaceAndQuit(Door& door, int minutes_left) {
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(
      door.WaitForCaller("You currently have " + std::to_string(minutes_left) + " minutes left!"))
      << door.Describe();
  door.Send("5\r1a");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  ASSERT_TRUE(host::RunRace(door, 5, 2));
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Woof!"));
}

std::string Log(const Door& door) {
  return door.DoorFile("ZARVO.LOG");
}

TEST(HostEntries, ReadmeNamesBothInstalledPrograms) {
  const std::string section = HostsSection();
  EXPECT_NE(section.find("/usr/games/zarvo"), std::string::npos);
  EXPECT_NE(section.find("/usr/local/games/zarvo"), std::string::npos);
}

// SCFG's fields as README gives them: the launcher entry, and the native
// entry it runs, whose start-up directory is the door directory and whose
// argument is the node directory (%n, with its slash). The launcher has
// left its empty ZVSTAKE.DAT there, and a DOOR32.SYS of another door's
// visit lies there too, older. The caller's bank is empty, as a new user's.
TEST(HostEntries, Synchronet) {
  Door door;
  SetUpDoor(door);
  const std::vector<std::string> launcher = BlockAfter("**Synchronet**");
  ASSERT_EQ(Field(launcher, "Command Line"),
            "?/usr/share/zarvo/hosts/synchronet/zarvo.js ZARVO437 ZARVOUTF");
  ASSERT_EQ(Field(launcher, "Multiple Concurrent Users"), "Yes");
  ASSERT_EQ(Field(launcher, "Modify User Data"), "No");
  const std::vector<std::string> block = BlockAfter("and the native entry ZARVO437");
  ASSERT_EQ(Field(block, "BBS Drop File Type"), "DOOR.SYS (52 lines)");
  ASSERT_EQ(Field(block, "Modify User Data"), "No");
  ASSERT_EQ(Field(block, "Multiple Concurrent Users"), "Yes");
  ASSERT_EQ(Field(block, "I/O Method"), "Standard");
  const std::string start_up = Here(door, Field(block, "Start-up Directory"));
  ASSERT_EQ(start_up, door.door_directory());
  const std::string node = door.drop_directory() + "/";
  std::vector<std::string> stale = host::Door32Lines(2, 0, 1, "546");
  stale[6] = "Bob Stale";
  door.WriteDropFile("DOOR32.SYS", host::TextFile(stale));
  fs::last_write_time(node + "DOOR32.SYS",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  door.WriteDropFile("ZVSTAKE.DAT", "");
  const std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 0);
  door.WriteDropFile("DOOR.SYS", host::TextFile(lines));
  StartOptions options;
  options.line = host::Line::kPty;
  options.sysop = host::Sysop::kLineIsTerminal;
  options.working_directory = start_up;
  StartAsTheHost(door, Words(Replaced(Here(door, Field(block, "Command Line")), "%n", node)),
                 options);
  LoseARaceAndQuit(door, 60);
  EXPECT_EQ(door.DropFile("ZVSTAKE.DAT"), "-5\r\n");
  EXPECT_EQ(door.DropFile("DOOR.SYS"), host::TextFile(lines));
  EXPECT_EQ(door.DropFile("DOOR32.SYS"), host::TextFile(stale));
  EXPECT_FALSE(fs::exists(node + "MODUSER.DAT"));
  const std::string log = Log(door);
  EXPECT_NE(log.find("drop files " + node + "DOOR.SYS\n"), std::string::npos) << log;
  EXPECT_NE(log.find("other drop files passed over: " + node + "DOOR32.SYS\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("written back to " + node + "ZVSTAKE.DAT"), std::string::npos) << log;
  EXPECT_EQ(log.find("//"), std::string::npos) << log;
}

// The config's cmd, args and cwd as README gives them, on a pseudo-terminal
// as node-pty gives it, with ENiGMA½'s DOOR32.SYS: comm type 2, no handle,
// 546 minutes.
struct EnigmaCase : host::Labelled {
  const char* args;  // README's args line
  bool utf8;
};

class EnigmaEntries : public ::testing::TestWithParam<EnigmaCase> {};

TEST_P(EnigmaEntries, Enigma) {
  Door door;
  SetUpDoor(door);
  const std::vector<std::string> block = BlockAfter("**ENiGMA½**");
  std::string cmd;
  std::string cwd;
  // A value of the config: its quoted string.
  const auto value = [](const std::string& text) {
    const size_t open = text.find('"');
    return text.substr(open + 1, text.find('"', open + 1) - open - 1);
  };
  bool node_max = false;
  for (const std::string& line : block) {
    const std::string text = line.substr(line.find_first_not_of(' '));
    if (text.rfind("cmd: ", 0) == 0) cmd = Here(door, value(text));
    if (text.rfind("cwd: ", 0) == 0) cwd = Here(door, value(text));
    if (text.rfind("dropFileType: ", 0) == 0) {
      EXPECT_EQ(value(text), "DOOR32");
    }
    if (text.rfind("nodeMax: 2", 0) == 0) node_max = true;
  }
  EXPECT_TRUE(node_max);
  const std::string section = HostsSection();
  ASSERT_NE(section.find(GetParam().args), std::string::npos) << GetParam().args;
  if (GetParam().utf8) {
    EXPECT_NE(section.find("`encoding: \"utf8\"`"), std::string::npos);
  }
  std::vector<std::string> words = {cmd};
  const std::regex quoted("\"([^\"]*)\"");
  const std::string args = GetParam().args;
  for (std::sregex_iterator at(args.begin(), args.end(), quoted), end; at != end; ++at) {
    words.push_back(Replaced((*at)[1], "{dropFileDir}", door.drop_directory()));
  }
  ASSERT_EQ(cwd, door.door_directory());
  door.WriteDropFile("DOOR32.SYS", host::TextFile(host::Door32Lines(2, -1, 1, "546")));
  StartOptions options;
  options.line = host::Line::kPty;
  options.sysop = host::Sysop::kLineIsTerminal;
  options.caller_utf8 = GetParam().utf8;
  options.working_directory = cwd;
  StartAsTheHost(door, words, options);
  LoseARaceAndQuit(door, 546);
}

INSTANTIATE_TEST_SUITE_P(
    HostEntries, EnigmaEntries,
    ::testing::Values(EnigmaCase{{"CodePage437"}, "args: [ \"{dropFileDir}\" ]", false},
                      EnigmaCase{{"Utf8"}, "args: [ \"--utf8\", \"{dropFileDir}\" ]", true}),
    host::CaseName());

// The chain editor's Filename with README's script: WWIV runs it from its
// own directory, having written every drop file in lower case, door32.sys
// last: comm type 0, its own name on line 4, the time left in seconds. In
// DOOR32 (Socket) mode the door has the caller's socket at the descriptor
// door32.sys names; in STDIO mode WWIV runs the command under bash on a
// pseudo-terminal it pumps to that socket, which stays open in the door.
struct WwivCase : host::Labelled {
  bool stdio;
};

class WwivChains : public ::testing::TestWithParam<WwivCase> {};

TEST_P(WwivChains, Wwiv) {
  Door door;
  SetUpDoor(door);
  SaveScript(door, BlockAfter("## Hooking Zarvo into your BBS"),
             door.door_directory() + "/zarvo.sh");
  const std::vector<std::string> block = BlockAfter("**WWIV**");
  ASSERT_EQ(Field(block, "Exec Mode"), "DOOR32 (Socket)");
  ASSERT_EQ(Field(block, "Multi user"), "Yes");
  ASSERT_EQ(Field(block, "Pause after"), "Yes");
  const std::string instance = door.drop_directory() + "/";
  door.WriteDropFile("chain.txt", "1\r\nANN CALLER\r\n");
  door.WriteDropFile("dorinfo1.def", host::DorInfo(1, 1));
  door.WriteDropFile("door.sys", host::TextFile(host::DoorSysLines(1, 1, 59, 0)));
  std::vector<std::string> door32 = host::Door32Lines(0, 5, 1, std::to_string(60 * 60 - 1));
  door32[3] = "WWIV 5.9.0";
  door.WriteDropFile("door32.sys", host::TextFile(door32));
  std::string filename = Replaced(Here(door, Field(block, "Filename")), "%I", instance);
  StartOptions options;
  options.line = host::Line::kSocket;
  options.line_descriptor = 5;
  options.sysop = host::Sysop::kNone;
  options.working_directory = fs::path(door.door_directory()).parent_path().string();
  if (GetParam().stdio) {
    ASSERT_NE(HostsSection().find("give\n  `--stdio` in place of `--remote`"), std::string::npos);
    options.stdio_pump = true;
    options.sysop = host::Sysop::kLineIsTerminal;
    StartAsTheHost(door, {"/bin/bash", "-c", Replaced(filename, "--remote", "--stdio")}, options);
  } else {
    StartAsTheHost(door, Words(filename), options);
  }
  LoseARaceAndQuit(door, 59);
  EXPECT_NE(Log(door).find("drop files " + instance + "door32.sys\n"), std::string::npos)
      << Log(door);
  EXPECT_FALSE(fs::exists(instance + "MODUSER.DAT"));
}

INSTANTIATE_TEST_SUITE_P(HostEntries, WwivChains,
                         ::testing::Values(WwivCase{{"Door32Socket"}, false},
                                           WwivCase{{"Stdio"}, true}),
                         host::CaseName());

// Mystic's D3 Data with README's script, door32.sys naming the caller's socket.
TEST(HostEntries, Mystic) {
  Door door;
  SetUpDoor(door);
  SaveScript(door, BlockAfter("## Hooking Zarvo into your BBS"),
             door.door_directory() + "/zarvo.sh");
  const std::string section = HostsSection();
  std::smatch data;
  const std::string mystic = section.substr(section.find("**Mystic.**"));
  ASSERT_TRUE(std::regex_search(mystic, data, std::regex("`(/opt/bbs/doors/zarvo/[^`]*)`")));
  door.WriteDropFile("door32.sys", host::TextFile(host::Door32Lines(2, 5)));
  StartOptions options;
  options.line_descriptor = 5;
  options.sysop = host::Sysop::kNone;
  options.working_directory = fs::path(door.door_directory()).parent_path().string();
  StartAsTheHost(door, Words(Replaced(Here(door, data[1]), "%P", door.drop_directory() + "/")),
                 options);
  LoseARaceAndQuit(door, 60);
}

// Magicka's script from README, given the node number, on standard I/O.
TEST(HostEntries, Magicka) {
  Door door;
  SetUpDoor(door);
  const std::string base = fs::path(door.door_directory()).parent_path().string();
  std::vector<std::string> script = BlockAfter("**Magicka.**");
  for (std::string& line : script) line = Replaced(line, "/path/to/MagickaBBS", base);
  SaveScript(door, script, base + "/magicka.sh");
  fs::create_directory_symlink(door.drop_directory(), base + "/node1");
  door.WriteDropFile("DOOR.SYS", host::TextFile(host::DoorSysLines(1, 1, 60, 25)));
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  options.working_directory = base;
  StartAsTheHost(door, {base + "/magicka.sh", "1"}, options);
  LoseARaceAndQuit(door, 60);
}

}  // namespace
