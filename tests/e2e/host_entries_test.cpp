// Each host's entry run as the sysop copies it: the settings, commands and
// scripts its page in docs/hosts/ gives, and the set-up files of hosts/ the
// page tells him to copy, with the built program in place of the installed
// /usr/games/zarvo and the scratch door directory in place of
// /opt/bbs/doors/zarvo, started the way that host starts a door (its
// working directory, its line, its drop files).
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

// A page of the tree (README.md, docs/...) or a set-up file of hosts/.
std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(ZARVO_SOURCE) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string HostPage(const std::string& host) {
  return SourceFile("docs/hosts/" + host + ".md");
}

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first indented code block after `marker` in a page, its lines without
// their indent.
std::vector<std::string> BlockAfter(const std::string& page, const std::string& marker) {
  const size_t from = page.find(marker);
  if (from == std::string::npos) return {};
  std::vector<std::string> block;
  size_t indent = 0;
  bool blank_before = false;
  for (const std::string& line : Lines(page.substr(from))) {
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

// A field of an SCFG or chain editor block: the value after its name (a
// field under another, indented, by its own name too).
std::string Field(const std::vector<std::string>& block, const std::string& name) {
  for (const std::string& line : block) {
    const size_t at = line.find_first_not_of(' ');
    if (at != std::string::npos && line.compare(at, name.size() + 2, name + "  ") == 0) {
      return line.substr(line.find_first_not_of(' ', at + name.size()));
    }
  }
  return "";
}

// The columns of a value, apart by three blanks or more.
std::vector<std::string> Columns(const std::string& value) {
  std::vector<std::string> columns;
  size_t at = 0;
  while (at < value.size()) {
    const size_t gap = value.find("   ", at);
    columns.push_back(value.substr(at, gap - at));
    if (gap == std::string::npos) break;
    at = value.find_first_not_of(' ', gap);
  }
  return columns;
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

// A script as the page gives it or as hosts/ holds it, saved where the page
// says, executable.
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

TEST(HostEntries, EveryHostPageNamesBothInstalledPrograms) {
  int pages = 0;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(ZARVO_SOURCE) + "/docs/hosts")) {
    const std::string page = SourceFile("docs/hosts/" + entry.path().filename().string());
    EXPECT_NE(page.find("/usr/games/zarvo"), std::string::npos) << entry.path();
    EXPECT_NE(page.find("/usr/local/games/zarvo"), std::string::npos) << entry.path();
    ++pages;
  }
  EXPECT_GE(pages, 6);
}

// The entry of running.md that names the program, and its script for a
// host that cannot set the working directory, each given the drop
// directory: DOOR32.SYS names the caller's raw socket, as Maximus NG hands
// it over.
struct RunningCase : host::Labelled {
  bool script;
};

class RunningEntries : public ::testing::TestWithParam<RunningCase> {};

TEST_P(RunningEntries, RawSocket) {
  Door door;
  SetUpDoor(door);
  const std::string page = SourceFile("docs/running.md");
  const std::string drop = door.drop_directory();
  StartOptions options;
  options.line_descriptor = 5;
  options.sysop = host::Sysop::kNone;
  options.working_directory = fs::path(door.door_directory()).parent_path().string();
  door.WriteDropFile("DOOR32.SYS", host::TextFile(host::Door32Lines(2, 5)));
  if (GetParam().script) {
    SaveScript(door, BlockAfter(page, "this script does"), door.door_directory() + "/zarvo.sh");
    StartAsTheHost(door, {door.door_directory() + "/zarvo.sh", drop}, options);
  } else {
    const std::vector<std::string> entry = BlockAfter(page, "or on the descriptor its DOOR32.SYS");
    ASSERT_EQ(entry.size(), 1u);
    StartAsTheHost(door, {"/bin/sh", "-c", Replaced(Here(door, entry[0]), "/opt/bbs/node1", drop)},
                   options);
  }
  LoseARaceAndQuit(door, 60);
  EXPECT_NE(Log(door).find("drop files " + drop), std::string::npos) << Log(door);
}

INSTANTIATE_TEST_SUITE_P(HostEntries, RunningEntries,
                         ::testing::Values(RunningCase{{"Command"}, false},
                                           RunningCase{{"Script"}, true}),
                         host::CaseName());

// SCFG's fields as the page gives them: the launcher entry, and the native
// entry it runs for each terminal, whose start-up directory is the door
// directory and whose argument is the node directory (%n, with its slash).
// The launcher has left its empty ZVSTAKE.DAT there, and a DOOR32.SYS of
// another door's visit lies there too, older. The caller's bank is empty,
// as a new user's.
struct SynchronetCase : host::Labelled {
  size_t column;  // of the native entries' block
  bool utf8;
};

class SynchronetEntries : public ::testing::TestWithParam<SynchronetCase> {};

TEST_P(SynchronetEntries, Synchronet) {
  Door door;
  SetUpDoor(door);
  const std::string page = HostPage("synchronet");
  const std::vector<std::string> launcher = BlockAfter(page, "**ZARVO**, the entry on the menu");
  const std::string launcher_command = Field(launcher, "Command Line");
  ASSERT_EQ(launcher_command, "?/usr/share/zarvo/hosts/synchronet/zarvo.js ZARVO437 ZARVOUTF");
  ASSERT_EQ(Field(launcher, "Multiple Concurrent Users"), "Yes");
  ASSERT_EQ(Field(launcher, "Modify User Data"), "No");
  ASSERT_EQ(Field(launcher, "BBS Drop File Type"), "None");
  const std::vector<std::string> natives = BlockAfter(page, "the native entries the module runs");
  const auto native = [&](const std::string& name) {
    const std::vector<std::string> columns = Columns(Field(natives, name));
    return GetParam().column < columns.size() ? columns[GetParam().column] : "";
  };
  // The launcher runs the entry of the terminal by its internal code.
  ASSERT_EQ(native("Internal Code"), Words(launcher_command).at(1 + GetParam().column));
  ASSERT_EQ(native("BBS Drop File Type"), "DOOR.SYS (52 lines)");
  ASSERT_EQ(native("Modify User Data"), "No");
  ASSERT_EQ(native("Multiple Concurrent Users"), "Yes");
  ASSERT_EQ(native("Native Executable"), "Yes");
  ASSERT_EQ(native("I/O Method"), "Standard");
  ASSERT_EQ(native("Translate Character Set"), GetParam().utf8 ? "No" : "Yes");
  ASSERT_EQ(native("Place Drop File In"), "Node Directory");
  const std::string start_up = Here(door, native("Start-up Directory"));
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
  options.caller_utf8 = GetParam().utf8;
  options.working_directory = start_up;
  StartAsTheHost(door, Words(Replaced(Here(door, native("Command Line")), "%n", node)), options);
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

INSTANTIATE_TEST_SUITE_P(HostEntries, SynchronetEntries,
                         ::testing::Values(SynchronetCase{{"CodePage437"}, 0, false},
                                           SynchronetCase{{"Utf8"}, 1, true}),
                         host::CaseName());

// The entries of zarvo.hjson, which the page tells the sysop to copy into
// his menu file: their cmd, args and cwd on a pseudo-terminal as node-pty
// gives it, with ENiGMA½'s DOOR32.SYS: comm type 2, no handle, 546 minutes.
struct EnigmaCase : host::Labelled {
  const char* entry;  // its name in zarvo.hjson
  bool utf8;
};

class EnigmaEntries : public ::testing::TestWithParam<EnigmaCase> {};

TEST_P(EnigmaEntries, Enigma) {
  Door door;
  SetUpDoor(door);
  const std::string file = SourceFile("hosts/enigma/zarvo.hjson");
  const size_t from = file.find(std::string(GetParam().entry) + ": {");
  ASSERT_NE(from, std::string::npos) << GetParam().entry;
  const std::string entry = file.substr(from, file.find("\n  }", from) - from);
  // A value of the entry's config, as written after its key.
  const auto value = [&](const std::string& key) {
    std::smatch match;
    return std::regex_search(entry, match, std::regex("\\b" + key + ": ([^\\n]*?),?\\n"))
               ? match[1].str()
               : "";
  };
  const auto quoted = [](const std::string& text) {
    std::vector<std::string> strings;
    const std::regex string("\"([^\"]*)\"");
    for (std::sregex_iterator at(text.begin(), text.end(), string), end; at != end; ++at) {
      strings.push_back((*at)[1]);
    }
    return strings;
  };
  EXPECT_EQ(value("module"), "\"abracadabra\"");
  EXPECT_EQ(value("dropFileType"), "\"DOOR32\"");
  EXPECT_EQ(value("io"), "\"stdio\"");
  EXPECT_EQ(value("nodeMax"), "2");
  EXPECT_EQ(value("encoding"), GetParam().utf8 ? "\"utf8\"" : "\"cp437\"");
  // The page's settings say what the entry holds.
  const std::string args = value("args");
  const std::string settings = Field(BlockAfter(HostPage("enigma"), "## Every setting"), "args");
  EXPECT_NE(settings.find(args), std::string::npos) << settings << " has no " << args;
  const std::vector<std::string> cmd = quoted(value("cmd"));
  const std::vector<std::string> cwd = quoted(value("cwd"));
  ASSERT_EQ(cmd.size(), 1u);
  ASSERT_EQ(cwd.size(), 1u);
  ASSERT_EQ(Here(door, cwd[0]), door.door_directory());
  std::vector<std::string> words = {Here(door, cmd[0])};
  for (const std::string& word : quoted(args)) {
    words.push_back(Replaced(word, "{dropFileDir}", door.drop_directory()));
  }
  door.WriteDropFile("DOOR32.SYS", host::TextFile(host::Door32Lines(2, -1, 1, "546")));
  StartOptions options;
  options.line = host::Line::kPty;
  options.sysop = host::Sysop::kLineIsTerminal;
  options.caller_utf8 = GetParam().utf8;
  options.working_directory = door.door_directory();
  StartAsTheHost(door, words, options);
  LoseARaceAndQuit(door, 546);
}

INSTANTIATE_TEST_SUITE_P(HostEntries, EnigmaEntries,
                         ::testing::Values(EnigmaCase{{"CodePage437"}, "doorZarvo", false},
                                           EnigmaCase{{"Utf8"}, "doorZarvoUtf8", true}),
                         host::CaseName());

// The chain as the page gives it, with the script it copies from hosts/:
// WWIV runs it from its own directory, having written every drop file in
// lower case, door32.sys last: comm type 0, its own name on line 4, the
// time left in seconds. In DOOR32 (Socket) mode the door has the caller's
// socket at the descriptor door32.sys names; in STDIO mode WWIV runs the
// command under bash on a pseudo-terminal it pumps to that socket, which
// stays open in the door.
struct WwivCase : host::Labelled {
  const char* mode;
  bool stdio;
};

class WwivChains : public ::testing::TestWithParam<WwivCase> {};

// The chain's Filename for an exec mode: a line of the block that ends with
// the mode in brackets.
std::string ChainFilename(const std::vector<std::string>& block, const std::string& mode) {
  for (std::string line : block) {
    if (line.rfind("Filename", 0) == 0) line = line.substr(std::string("Filename").size());
    const std::string tag = "(" + mode + ")";
    if (line.size() > tag.size() && line.compare(line.size() - tag.size(), tag.size(), tag) == 0) {
      const std::string command = line.substr(0, line.size() - tag.size());
      return command.substr(command.find_first_not_of(' '),
                            command.find_last_not_of(' ') - command.find_first_not_of(' ') + 1);
    }
  }
  return "";
}

TEST_P(WwivChains, Wwiv) {
  Door door;
  SetUpDoor(door);
  const std::string page = HostPage("wwiv");
  ASSERT_NE(page.find("cp /usr/share/zarvo/hosts/wwiv/zarvo.sh /opt/bbs/doors/zarvo/"),
            std::string::npos);
  SaveScript(door, Lines(SourceFile("hosts/wwiv/zarvo.sh")), door.door_directory() + "/zarvo.sh");
  const std::vector<std::string> block = BlockAfter(page, "## Every setting and why");
  EXPECT_NE(Field(block, "Exec Mode").find(GetParam().mode), std::string::npos);
  ASSERT_EQ(Field(block, "Multi user"), "Yes");
  ASSERT_EQ(Field(block, "Pause after"), "Yes");
  const std::string filename = ChainFilename(block, GetParam().mode);
  ASSERT_FALSE(filename.empty()) << GetParam().mode;
  const std::string instance = door.drop_directory() + "/";
  door.WriteDropFile("chain.txt", "1\r\nANN CALLER\r\n");
  door.WriteDropFile("dorinfo1.def", host::DorInfo(1, 1));
  door.WriteDropFile("door.sys", host::TextFile(host::DoorSysLines(1, 1, 59, 0)));
  std::vector<std::string> door32 = host::Door32Lines(0, 5, 1, std::to_string(60 * 60 - 1));
  door32[3] = "WWIV 5.9.0";
  door.WriteDropFile("door32.sys", host::TextFile(door32));
  const std::string command = Replaced(Here(door, filename), "%I", instance);
  StartOptions options;
  options.line = host::Line::kSocket;
  options.line_descriptor = 5;
  options.sysop = host::Sysop::kNone;
  options.working_directory = fs::path(door.door_directory()).parent_path().string();
  if (GetParam().stdio) {
    options.stdio_pump = true;
    options.sysop = host::Sysop::kLineIsTerminal;
    StartAsTheHost(door, {"/bin/bash", "-c", command}, options);
  } else {
    StartAsTheHost(door, Words(command), options);
  }
  LoseARaceAndQuit(door, 59);
  EXPECT_NE(Log(door).find("drop files " + instance + "door32.sys\n"), std::string::npos)
      << Log(door);
  EXPECT_FALSE(fs::exists(instance + "MODUSER.DAT"));
}

INSTANTIATE_TEST_SUITE_P(HostEntries, WwivChains,
                         ::testing::Values(WwivCase{{"Door32Socket"}, "DOOR32 (Socket)", false},
                                           WwivCase{{"Stdio"}, "STDIO", true}),
                         host::CaseName());

// Mystic's D3 command as the page gives it, with the script it copies from
// hosts/, door32.sys naming the caller's socket.
TEST(HostEntries, Mystic) {
  Door door;
  SetUpDoor(door);
  SaveScript(door, Lines(SourceFile("hosts/mystic/zarvo.sh")), door.door_directory() + "/zarvo.sh");
  const std::vector<std::string> block = BlockAfter(HostPage("mystic"), "## Every setting and why");
  ASSERT_EQ(Field(block, "Command").substr(0, 2), "D3");
  const std::string data = Field(block, "Data");
  ASSERT_FALSE(data.empty());
  door.WriteDropFile("door32.sys", host::TextFile(host::Door32Lines(2, 5)));
  StartOptions options;
  options.line_descriptor = 5;
  options.sysop = host::Sysop::kNone;
  options.working_directory = fs::path(door.door_directory()).parent_path().string();
  StartAsTheHost(door, Words(Replaced(Here(door, data), "%P", door.drop_directory() + "/")),
                 options);
  LoseARaceAndQuit(door, 60);
}

// Magicka's script from its page, given the node number, on standard I/O.
TEST(HostEntries, Magicka) {
  Door door;
  SetUpDoor(door);
  const std::string base = fs::path(door.door_directory()).parent_path().string();
  std::vector<std::string> script = BlockAfter(HostPage("others"), "## Magicka");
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
