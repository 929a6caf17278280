// The text drop files of today's hosts read from their bytes, and the two
// files that carry the minutes back written to theirs.
#include "door/visit/host_drop_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> Door32() {
  return {"2", "3", "38400", "Mystic 1.12", "7", "Ann Real", "Ann Caller", "50", "60", "1", "2"};
}

std::vector<std::string> DoorSys(size_t count = 52) {
  std::vector<std::string> lines;
  for (size_t line = 1; line <= count; ++line) lines.push_back("x" + std::to_string(line));
  lines[0] = "COM1:";
  lines[1] = "19200";
  lines[3] = "3";
  lines[9] = "Ann Real";
  lines[17] = "3600";
  lines[18] = "60";
  lines[19] = "GR";
  if (count >= 36) lines[35] = "Ann Caller";
  if (count >= 42) lines[41] = "25";
  return lines;
}

std::vector<std::string> DorInfo() {
  return {"BBS",  "SAM", "SYSOP", "COM1", "2400 BAUD,N,8,1", "0", "ANN", "CALLER",
          "Town", "1",   "30",    "45"};
}

// A case's label without its spaces names it.
struct LabelName {
  template <typename Info>
  std::string operator()(const Info& param_info) const {
    std::string name;
    for (char byte : std::string(param_info.param.label)) {
      if (isalnum(static_cast<unsigned char>(byte))) name += byte;
    }
    return name;
  }
};

TEST(TextLines, EveryLineEndIsKept) {
  const std::string bytes = "a\r\nb\nc\rd\r\n\r\ne";
  const std::vector<TextLine> lines = SplitTextLines(bytes);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_EQ(lines[0].end, "\r\n");
  EXPECT_EQ(lines[1].end, "\n");
  EXPECT_EQ(lines[2].end, "\r");
  EXPECT_EQ(lines[3].text, "d");
  EXPECT_EQ(lines[4].text, "");
  EXPECT_EQ(lines[5].text, "e");
  EXPECT_EQ(lines[5].end, "");
  EXPECT_EQ(JoinTextLines(lines), bytes);
}

TEST(Door32, ReadsEveryFieldTheDoorUses) {
  HostCaller caller;
  ASSERT_EQ(ParseDoor32(Lines(Door32()), &caller).code, 0);
  EXPECT_EQ(caller.name, "Ann Caller");
  EXPECT_EQ(caller.baud_rate, 38400);
  EXPECT_TRUE(caller.ansi);
  EXPECT_EQ(caller.minutes_left, 60);
  EXPECT_EQ(caller.port_number, 0);
  EXPECT_EQ(caller.line_handle, 3);
  EXPECT_EQ(caller.node, 2);
  EXPECT_FALSE(caller.has_minute_bank);
}

struct Door32Case {
  const char* label;
  size_t line;  // from 1
  const char* value;
  const char* ends;
  int16_t minutes_left;
  bool ansi;
  std::string name;
  int handle;
  int16_t port;
};

class Door32Values : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Values, AreTakenAsTheHostsMeanThem) {
  const Door32Case& test = GetParam();
  std::vector<std::string> lines = Door32();
  lines[test.line - 1] = test.value;
  HostCaller caller;
  ASSERT_EQ(ParseDoor32(Lines(lines, test.ends), &caller).code, 0) << test.label;
  EXPECT_EQ(caller.minutes_left, test.minutes_left) << test.label;
  EXPECT_EQ(caller.ansi, test.ansi) << test.label;
  EXPECT_EQ(caller.name, test.name) << test.label;
  EXPECT_EQ(caller.line_handle, test.handle) << test.label;
  EXPECT_EQ(caller.port_number, test.port) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Door32Values,
    ::testing::Values(
        Door32Case{"a sysop's day is the most", 9, "9999", "\r\n", 1440, true, "Ann Caller", 3, 0},
        Door32Case{"negative minutes are none", 9, "-20", "\n", 0, true, "Ann Caller", 3, 0},
        Door32Case{"absurd minutes", 9, "99999999999999999999", "\r", 1440, true, "Ann Caller", 3,
                   0},
        Door32Case{"WWIV counts seconds", 4, "WWIV 5.7", "\r\n", 1, true, "Ann Caller", 3, 0},
        Door32Case{"no alias: the real name", 7, " \t ", "\r\n", 60, true, "Ann Real", 3, 0},
        Door32Case{"tabs round a value", 9, "\t45 ", "\r\n", 45, true, "Ann Caller", 3, 0},
        Door32Case{"a tab inside a name", 7, "Ann\tCaller", "\r\n", 60, true, "Ann Caller", 3, 0},
        Door32Case{"emulation above 1 is ANSI", 10, "4", "\r\n", 60, true, "Ann Caller", 3, 0},
        Door32Case{"emulation 0 is plain text", 10, "0", "\r\n", 60, false, "Ann Caller", 3, 0},
        Door32Case{"no handle", 2, "-1", "\r\n", 60, true, "Ann Caller", -1, 0},
        Door32Case{"comm type 0 is local", 1, "0", "\r\n", 60, true, "Ann Caller", 3, -1}),
    LabelName());

TEST(Door32, ACallerWithoutANameIsAFault) {
  std::vector<std::string> lines = Door32();
  lines[5] = "";
  lines[6] = "\t";
  HostCaller caller;
  const DropFault fault = ParseDoor32(Lines(lines), &caller);
  EXPECT_EQ(fault.code, 100);
  EXPECT_EQ(fault.line, 6);
}

TEST(Door32, WwivSecondsBecomeWholeMinutes) {
  std::vector<std::string> lines = Door32();
  lines[3] = "WWIV 5.7";
  lines[8] = "32760";
  HostCaller caller;
  ASSERT_EQ(ParseDoor32(Lines(lines), &caller).code, 0);
  EXPECT_EQ(caller.minutes_left, 546);
}

struct FaultCase {
  const char* label;
  int file;  // 0 DOOR32.SYS, 1 DOOR.SYS, 2 DORINFO
  size_t line;
  const char* value;  // nullptr: the file ends before this line
  int code;
};

class DropFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DropFaults, NameTheLine) {
  const FaultCase& test = GetParam();
  std::vector<std::string> lines = test.file == 0   ? Door32()
                                   : test.file == 1 ? DoorSys()
                                                    : DorInfo();
  if (test.value == nullptr) {
    lines.resize(test.line - 1);
  } else {
    lines[test.line - 1] = test.value;
  }
  HostCaller caller;
  const std::string bytes = Lines(lines);
  const DropFault fault = test.file == 0   ? ParseDoor32(bytes, &caller)
                          : test.file == 1 ? ParseDoorSys(bytes, &caller)
                                           : ParseDorInfo(bytes, 2, &caller);
  EXPECT_EQ(fault.code, test.code) << test.label;
  EXPECT_EQ(fault.line, static_cast<int>(test.line)) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFaults,
    ::testing::Values(
        FaultCase{"door32 empty", 0, 1, nullptr, 100},
        FaultCase{"door32 comm type word", 0, 1, "telnet", 106},
        FaultCase{"door32 comm type 3", 0, 1, "3", 106},
        FaultCase{"door32 handle word", 0, 2, "sock", 106},
        FaultCase{"door32 rate word", 0, 3, "fast", 106},
        FaultCase{"door32 minutes word", 0, 9, "sixty", 106},
        FaultCase{"door32 minutes and more", 0, 9, "60 minutes", 106},
        FaultCase{"door32 short", 0, 10, nullptr, 100},
        FaultCase{"door32 no node", 0, 11, nullptr, 100},
        FaultCase{"door32 node too big", 0, 11, "300", 106},
        FaultCase{"doorsys port", 1, 1, "LPT1", 106}, FaultCase{"doorsys node", 1, 4, "", 106},
        FaultCase{"doorsys minutes", 1, 19, "12a", 106},
        FaultCase{"doorsys short", 1, 19, nullptr, 100},
        FaultCase{"doorsys no graphics line", 1, 20, nullptr, 100},
        FaultCase{"doorsys bank", 1, 42, "lots", 106}, FaultCase{"dorinfo port", 2, 4, "COMX", 106},
        FaultCase{"dorinfo rate", 2, 5, "BAUD", 106}, FaultCase{"dorinfo graphics", 2, 10, "", 106},
        FaultCase{"dorinfo short", 2, 10, nullptr, 100},
        FaultCase{"dorinfo minutes", 2, 12, "1.5", 106}),
    LabelName());

TEST(DoorSys, FiftyTwoAndThirtyOneLines) {
  HostCaller caller;
  ASSERT_EQ(ParseDoorSys(Lines(DoorSys(), "\n"), &caller).code, 0);
  EXPECT_EQ(caller.name, "Ann Caller");
  EXPECT_EQ(caller.baud_rate, 19200);
  EXPECT_EQ(caller.port_number, 0);
  EXPECT_EQ(caller.node, 3);
  EXPECT_EQ(caller.minutes_left, 60);
  EXPECT_TRUE(caller.ansi);
  EXPECT_TRUE(caller.has_minute_bank);
  EXPECT_EQ(caller.minute_bank, 25);

  HostCaller short_form;
  std::vector<std::string> lines = DoorSys(31);
  lines[0] = "COM0:";
  lines[19] = "NG";
  ASSERT_EQ(ParseDoorSys(Lines(lines), &short_form).code, 0);
  EXPECT_EQ(short_form.name, "Ann Real");
  EXPECT_EQ(short_form.port_number, -1);
  EXPECT_FALSE(short_form.ansi);
  EXPECT_FALSE(short_form.has_minute_bank);
}

TEST(DorInfo, NamesRatesAndGraphics) {
  HostCaller caller;
  ASSERT_EQ(ParseDorInfo(Lines(DorInfo()), 3, &caller).code, 0);
  EXPECT_EQ(caller.name, "ANN CALLER");
  EXPECT_EQ(caller.baud_rate, 2400);
  EXPECT_EQ(caller.port_number, 0);
  EXPECT_EQ(caller.minutes_left, 45);
  EXPECT_EQ(caller.node, 3);
  EXPECT_TRUE(caller.ansi);

  // As ENiGMA writes it: the user name twice, a bare rate, graphics 2.
  std::vector<std::string> lines = DorInfo();
  lines[4] = "57600";
  lines[6] = "ann";
  lines[7] = "ann";
  lines[9] = "2";
  lines[11] = "546";
  ASSERT_EQ(ParseDorInfo(Lines(lines), 2, &caller).code, 0);
  EXPECT_EQ(caller.name, "ann");
  EXPECT_EQ(caller.baud_rate, 57600);
  EXPECT_TRUE(caller.ansi);
  EXPECT_EQ(caller.minutes_left, 546);

  lines[3] = "0";
  lines[4] = "LOCAL";
  lines[7] = "";
  lines[9] = "3";
  ASSERT_EQ(ParseDorInfo(Lines(lines), 2, &caller).code, 0);
  EXPECT_EQ(caller.port_number, -1);
  EXPECT_EQ(caller.baud_rate, 0);
  EXPECT_EQ(caller.name, "ann");
  EXPECT_FALSE(caller.ansi);
}

// DOOR.SYS as each host's writer lays it out (Synchronet's xtrn_sec.cpp,
// ENiGMA½'s core/dropfile.js, WWIV's bbs/dropfile.cpp, Mystic's
// bbs_doors.pas), for Ann Callahan, who logs in as "annc".
std::vector<std::string> SynchronetDoorSys() {
  return {"COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y",
          // 10: Synchronet's user name, the alias it logs the caller in with
          "Ann Callahan", "Barkmoor", "207-555-0100", "207-555-0100", "secret", "50", "14",
          "03/04/26", "3600", "60", "GR", "24", "N", "", "0", "01/01/70", "7", "Z", "0", "0", "0",
          "1024", "05/06/90", "/sbbs/node1/", "/sbbs/data/", "Sam Sysop",
          // 36: the chat handle, the user name cut to 8 by default
          "Ann Call", "00:00", "Y", "N", "Y", "7", "0", "03/04/26", "10:00", "09:00",
          // 46: the writer's "max daily files"
          "999", "0", "0", "0", "", "0", "12"};
}
std::vector<std::string> EnigmaDoorSys() {
  return {"COM1:",
          "57600",
          "8",
          "1",
          "57600",
          "Y",
          "Y",
          "Y",
          "Y",
          "Ann Callahan",
          "Barkmoor",
          "123-456-7890",
          "123-456-7890",
          "NOPE",
          "10",
          "14",
          "03/04/26",
          "15360",
          "256",
          "GR",
          "25",
          "N",
          "1,2,3,4,5,6,7",
          "1",
          "01/01/99",
          "7",
          "Z",
          "0",
          "0",
          "0",
          "999999",
          "05/06/90",
          "X:\\MAIN\\",
          "X:\\GEN\\",
          "sysop",
          "annc",
          "00:05",
          "Y",
          "Y",
          "Y",
          "7",
          "256",
          "07/07/90",
          "10:00",
          "10:00",
          "9999",
          "0",
          "0",
          "0",
          "None",
          "0",
          "0"};
}
std::vector<std::string> WwivDoorSys() {
  return {"COM1",
          "38400",
          "8",
          "1",
          "38400",
          "Y",
          "N",
          "N",
          "N",
          "Ann Callahan",
          "Barkmoor, ME",
          "207-555-0100",
          "207-555-0100",
          "X",
          "10",
          "14",
          "03/04/26",
          "3540",
          "59",
          "GR",
          "25",
          "N",
          "1,2,3",
          "0",
          "12/31/99",
          "7",
          "Y",
          "0",
          "0",
          "0",
          "0",
          "05/06/90",
          "/wwiv/data/",
          "/wwiv/gfiles/",
          "Sam Sysop",
          "ANNC",
          "00:01",
          "Y",
          "N",
          "N",
          "7",
          "0",
          "03/04/26",
          "10:00:00",
          "00:01",
          "99",
          "0",
          "0",
          "0",
          "",
          "3",
          "12"};
}
std::vector<std::string> MysticDoorSys() {
  return {"COM1:",
          "38400",
          "8",
          "1",
          "38400",
          "Y",
          "N",
          "Y",
          "Y",
          "Ann Callahan",
          "Barkmoor",
          "207-555-0100",
          "207-555-0100",
          "secret",
          "20",
          "14",
          "03/04/26",
          "3600",
          "60",
          "GR",
          "24",
          "N",
          "",
          "",
          "",
          "7",
          "",
          "0",
          "0",
          "0",
          "0",
          "05/06/90",
          "/mystic/data/",
          "/mystic/msgs/",
          "Sam Sysop",
          "annc",
          "00:00",
          "Y",
          "N",
          "Y",
          "3",
          "0",
          "00/00/00",
          "09:00",
          "09:00",
          "32768",
          "0",
          "0",
          "0",
          "",
          "0",
          "12"};
}

struct HostNameCase {
  const char* label;
  std::vector<std::string> lines;
  const char* name;  // the caller's own name on that host
};

class DoorSysHosts : public ::testing::TestWithParam<HostNameCase> {};

// The player is keyed by the name that is the caller's own on each host,
// never one cut shorter than what the host keeps.
TEST_P(DoorSysHosts, KeyTheCallerByHisOwnName) {
  const HostNameCase& test = GetParam();
  ASSERT_EQ(test.lines.size(), 52u);
  HostCaller caller;
  const DropFault fault = ParseDoorSys(Lines(test.lines), &caller);
  ASSERT_EQ(fault.code, 0) << fault.line;
  EXPECT_EQ(caller.name, test.name);
  EXPECT_EQ(caller.node, 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, DoorSysHosts,
                         ::testing::Values(HostNameCase{"Synchronet", SynchronetDoorSys(),
                                                        "Ann Callahan"},
                                           HostNameCase{"Enigma", EnigmaDoorSys(), "annc"},
                                           HostNameCase{"Wwiv", WwivDoorSys(), "ANNC"},
                                           HostNameCase{"Mystic", MysticDoorSys(), "annc"}),
                         LabelName());

// Synchronet's handle is taken only as a handle: a longer line 36 is no
// Synchronet handle, and a line 10 left empty gives way to it.
TEST(DoorSys, SynchronetsHandleIsNoName) {
  std::vector<std::string> lines = SynchronetDoorSys();
  lines[35] = "Ann Callahan-Jones";
  HostCaller caller;
  ASSERT_EQ(ParseDoorSys(Lines(lines), &caller).code, 0);
  EXPECT_EQ(caller.name, "Ann Callahan-Jones");
  lines = SynchronetDoorSys();
  lines[9] = "";
  ASSERT_EQ(ParseDoorSys(Lines(lines), &caller).code, 0);
  EXPECT_EQ(caller.name, "Ann Call");
  lines = SynchronetDoorSys();
  lines[45] = "998";
  ASSERT_EQ(ParseDoorSys(Lines(lines), &caller).code, 0);
  EXPECT_EQ(caller.name, "Ann Call");
}

TEST(DoorSys, SynchronetsThirtyOneLinesPaddedToFiftyTwo) {
  std::vector<std::string> lines = DoorSys(31);
  lines.resize(52);  // lines 32 to 52 empty
  for (const char* end : {"\r\n", "\n"}) {
    HostCaller caller;
    const DropFault fault = ParseDoorSys(Lines(lines, end), &caller);
    ASSERT_EQ(fault.code, 0) << fault.line;
    EXPECT_EQ(caller.name, "Ann Real");  // line 36 empty: no alias
    EXPECT_FALSE(caller.has_minute_bank);
    EXPECT_EQ(caller.minutes_left, 60);
  }
  // A bank of blanks is none either, but a word there is a fault.
  std::vector<std::string> full = DoorSys();
  full[41] = " \t ";
  HostCaller caller;
  ASSERT_EQ(ParseDoorSys(Lines(full), &caller).code, 0);
  EXPECT_FALSE(caller.has_minute_bank);
}

struct HostMinutesCase {
  const char* label;
  const char* minutes;  // DOOR.SYS line 19
  int16_t played;
  long long host;
};

class DoorSysHostMinutes : public ::testing::TestWithParam<HostMinutesCase> {};

// The caller plays with 0 to 1440 minutes; the host's own value is kept to
// be written back changed by the net minutes.
TEST_P(DoorSysHostMinutes, ArePlayedHeldAndKeptAsWritten) {
  const HostMinutesCase& test = GetParam();
  std::vector<std::string> lines = DoorSys();
  lines[18] = test.minutes;
  HostCaller caller;
  ASSERT_EQ(ParseDoorSys(Lines(lines), &caller).code, 0) << test.label;
  EXPECT_EQ(caller.minutes_left, test.played) << test.label;
  EXPECT_EQ(caller.host_minutes_left, test.host) << test.label;
  EXPECT_TRUE(caller.host_seconds_known);
  EXPECT_EQ(caller.host_seconds_left, 3600);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorSysHostMinutes,
                         ::testing::Values(HostMinutesCase{"an hour", "60", 60, 60},
                                           HostMinutesCase{"more than a day", "2000", 1440, 2000},
                                           HostMinutesCase{"below none", "-5", 0, -5},
                                           HostMinutesCase{"beyond any count",
                                                           "123456789012345678901", 1440,
                                                           999999999999999999}),
                         LabelName());

TEST(StatedRate, TheLogGetsTheRateAsWrittenTheStatusLineSixteenBits) {
  std::vector<std::string> lines = Door32();
  lines[2] = "115200";
  HostCaller caller;
  ASSERT_EQ(ParseDoor32(Lines(lines), &caller).code, 0);
  EXPECT_EQ(caller.stated_baud_rate, 115200);
  EXPECT_EQ(caller.baud_rate, 65535);
}

// Names from every drop file kind as hostile files hold them: control bytes
// blanked before the blanks are trimmed, a name left empty refused.
struct NameCase {
  const char* label;
  int file;  // 0 DOOR32.SYS (lines 6 real, 7 alias), 1 DOOR.SYS (10, 36), 2 DORINFO (7, 8)
  std::string first;
  std::string second;
  std::string name;  // empty: refused, no caller name on the first name line
};

class DropFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DropFileNames, AreCleanedOrRefused) {
  const NameCase& test = GetParam();
  std::vector<std::string> lines = test.file == 0   ? Door32()
                                   : test.file == 1 ? DoorSys()
                                                    : DorInfo();
  const size_t first_line = test.file == 0 ? 6 : test.file == 1 ? 10 : 7;
  const size_t second_line = test.file == 0 ? 7 : test.file == 1 ? 36 : 8;
  lines[first_line - 1] = test.first;
  lines[second_line - 1] = test.second;
  HostCaller caller;
  const std::string bytes = Lines(lines);
  const DropFault fault = test.file == 0   ? ParseDoor32(bytes, &caller)
                          : test.file == 1 ? ParseDoorSys(bytes, &caller)
                                           : ParseDorInfo(bytes, 3, &caller);
  if (test.name.empty()) {
    EXPECT_EQ(fault.code, 100) << test.label;
    EXPECT_EQ(fault.kind, DropFaultKind::kNoName) << test.label;
    EXPECT_EQ(fault.line, static_cast<int>(first_line)) << test.label;
    return;
  }
  ASSERT_EQ(fault.code, 0) << test.label;
  EXPECT_EQ(caller.name, test.name) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFileNames,
    ::testing::Values(
        NameCase{"door32 alias of SOH ESC is no alias", 0, "Ann Real", "\x01\x1b", "Ann Real"},
        NameCase{"door32 SOH ESC for both", 0, "\x01\x1b", "\x01\x1b", ""},
        NameCase{"door32 escapes and bells", 0, "Ann Real", "Ann\x1b[7m Cal\x07\x0cler",
                 "Ann [7m Cal  ler"},
        NameCase{"door32 a NUL and DEL round it", 0, "Ann Real", std::string("\0Ann\x7f", 5),
                 "Ann"},
        NameCase{"door32 cut after the trim", 0, "Ann Real", "\t  " + std::string(40, 'n'),
                 std::string(35, 'n')},
        NameCase{"doorsys tabs for both", 1, "\t\t", "\t", ""},
        NameCase{"doorsys control bytes only as alias", 1, "Ann Real", "\x1b\x1b\x1b", "Ann Real"},
        NameCase{"dorinfo SOH and ESC", 2, "\x01", "\x1b", ""},
        NameCase{"dorinfo bell in the last name", 2, "ANN",
                 "\x07"
                 "CALLER",
                 "ANN CALLER"}),
    LabelName());

struct LongLineCase {
  const char* label;
  int file;  // 0 DOOR32.SYS, 1 DOOR.SYS, 2 DORINFOn.DEF
  size_t line;
  size_t length;
  int fault_line;  // 0: no fault
};

class LongLines : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLines, AreTooLongAtTheirOwnLine) {
  const LongLineCase& test = GetParam();
  std::vector<std::string> lines = test.file == 0   ? Door32()
                                   : test.file == 1 ? DoorSys()
                                                    : DorInfo();
  lines[test.line - 1] = std::string(test.length, 'w');
  HostCaller caller;
  const std::string bytes = Lines(lines);
  const DropFault fault = test.file == 0   ? ParseDoor32(bytes, &caller)
                          : test.file == 1 ? ParseDoorSys(bytes, &caller)
                                           : ParseDorInfo(bytes, 2, &caller);
  if (test.fault_line == 0) {
    EXPECT_EQ(fault.code, 0) << test.label;
    return;
  }
  EXPECT_EQ(fault.code, 100) << test.label;
  EXPECT_EQ(fault.kind, DropFaultKind::kTooLong) << test.label;
  EXPECT_EQ(fault.line, test.fault_line) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    ::testing::Values(LongLineCase{"dorinfo first name of 300", 2, 7, 300, 7},
                      LongLineCase{"dorinfo a line skipped but before one read", 2, 2, 300, 2},
                      LongLineCase{"dorinfo at the bound", 2, 7, kDropLineLimit, 0},
                      LongLineCase{"door32 bbs name", 0, 4, 256, 4},
                      LongLineCase{"door32 a line longer than a whole drop file", 0, 1,
                                   kDropFileLimit + 10, 1},
                      LongLineCase{"doorsys after every line read", 1, 50, 5000, 0}),
    LabelName());

struct PairCase {
  const char* label;
  std::string bytes;
  int code;
  int line;
  DropFaultKind kind;
  int16_t port;
};

class PairDorInfo : public ::testing::TestWithParam<PairCase> {};

// DORINFO1.DEF beside EXITINFO.BBS: port and graphics, from any line ends.
TEST_P(PairDorInfo, PortAndGraphicsOrTheFaultsLine) {
  const PairCase& test = GetParam();
  int16_t port = 99;
  bool ansi = false;
  const DropFault fault = ParsePairDorInfo(test.bytes, &port, &ansi);
  EXPECT_EQ(fault.code, test.code) << test.label;
  EXPECT_EQ(fault.line, test.line) << test.label;
  EXPECT_EQ(fault.kind, test.kind) << test.label;
  if (test.code == 0) {
    EXPECT_EQ(port, test.port) << test.label;
    EXPECT_TRUE(ansi) << test.label;
  }
}

std::vector<std::string> PairLines(size_t line, const std::string& value) {
  std::vector<std::string> lines = DorInfo();
  lines[line - 1] = value;
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairDorInfo,
    ::testing::Values(
        PairCase{"cr line ends", Lines(DorInfo(), "\r"), 0, 0, DropFaultKind::kNone, 0},
        PairCase{"lf line ends", Lines(DorInfo(), "\n"), 0, 0, DropFaultKind::kNone, 0},
        PairCase{"com0 is local", Lines(PairLines(4, "COM0"), "\r"), 0, 0, DropFaultKind::kNone,
                 -1},
        PairCase{"port no number", Lines(PairLines(4, "COMX")), 106, 4, DropFaultKind::kNotANumber,
                 0},
        PairCase{"graphics no number", Lines(PairLines(10, "yes"), "\r"), 106, 10,
                 DropFaultKind::kNotANumber, 0},
        PairCase{"nine lines", Lines({"A", "B", "C", "COM1", "E", "F", "G", "H", "I"}), 100, 10,
                 DropFaultKind::kMissingLine, 0},
        PairCase{"first name too long", Lines(PairLines(7, std::string(9000, 'x'))), 100, 7,
                 DropFaultKind::kTooLong, 0}),
    LabelName());

TEST(MinuteBank, NeverBelowNothing) {
  long not_covered = -1;
  EXPECT_EQ(MinuteBankAfter(25, 10, &not_covered), 35);
  EXPECT_EQ(not_covered, 0);
  EXPECT_EQ(MinuteBankAfter(25, -10, &not_covered), 15);
  EXPECT_EQ(not_covered, 0);
  EXPECT_EQ(MinuteBankAfter(3, -10, &not_covered), 0);
  EXPECT_EQ(not_covered, 7);
  EXPECT_EQ(MinuteBankAfter(-4, 0, &not_covered), 0);
  EXPECT_EQ(not_covered, 0);
}

struct SettleCase {
  const char* label;
  const char* seconds;  // line 18
  const char* minutes;  // line 19
  const char* bank;     // line 42
  int net;
  long bank_after;
  const char* seconds_back;
  const char* minutes_back;
  const char* bank_back;
};

class SettleDoorSysLines : public ::testing::TestWithParam<SettleCase> {};

// The host's own values changed by the net minutes, never the door's held
// balance; every other byte as it was, whatever the line ends.
TEST_P(SettleDoorSysLines, TheHostsValuesChangedByTheNet) {
  const SettleCase& test = GetParam();
  std::vector<std::string> lines = DoorSys();
  lines[17] = test.seconds;
  lines[18] = test.minutes;
  lines[41] = test.bank;
  std::string bytes;
  for (size_t index = 0; index < lines.size(); ++index) {
    bytes += lines[index] + (index % 3 == 0 ? "\r\n" : index % 3 == 1 ? "\n" : "\r");
  }
  HostCaller at_entry;
  ASSERT_EQ(ParseDoorSys(bytes, &at_entry).code, 0) << test.label;
  std::string settled;
  ASSERT_EQ(SettleDoorSys(bytes, at_entry, test.net, test.bank_after, &settled).code, 0)
      << test.label;
  std::vector<TextLine> expected = SplitTextLines(bytes);
  expected[17].text = test.seconds_back;
  expected[18].text = test.minutes_back;
  expected[41].text = test.bank_back;
  EXPECT_EQ(settled, JoinTextLines(expected)) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettleDoorSysLines,
    ::testing::Values(
        SettleCase{"a win, seconds in step", "3600", "60", "25", 10, 35, "4200", "70", "35"},
        SettleCase{"a day and more held for play comes back whole", "120000", "2000", "25", -5, 20,
                   "119700", "1995", "20"},
        SettleCase{"far beyond a day", "5999940", "99999", "0", 3, 3, "6000120", "100002", "3"},
        SettleCase{"seconds out of step move by 60 a minute", "100", "60", "7", -1, 6, "40", "59",
                   "6"},
        // the most the 16-bit counts hold, seconds in step with the minutes
        SettleCase{"a win past the counts is held at them", "3600", "60", "7", 32760, 32767,
                   "1966020", "32767", "32767"},
        SettleCase{"seconds that would go below none", "30", "60", "7", -5, 2, "0", "55", "2"},
        SettleCase{"seconds that are no number stay", "soon", "60", "7", -5, 2, "soon", "55", "2"},
        SettleCase{"nothing won or lost changes no byte", " 0120 ", " +60", " 7 ", 0, 7, " 0120 ",
                   " +60", " 7 "},
        SettleCase{"an empty line 42 is no bank and stays empty", "3600", "60", "", -5, 0, "3300",
                   "55", ""}),
    LabelName());

TEST(SettleDoorSys, AFileCutShortIsAFault) {
  HostCaller at_entry;
  at_entry.host_minutes_left = 60;
  std::string settled;
  const DropFault fault = SettleDoorSys(Lines({"COM1:", "2400"}), at_entry, -5, 0, &settled);
  EXPECT_EQ(fault.code, 100);
  EXPECT_EQ(fault.line, 3);
}

TEST(ModUser, NineLinesWithTheMinutesOnTheLast) {
  EXPECT_EQ(ModUserText(-5), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-5\r\n");
  EXPECT_EQ(ModUserText(12), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n12\r\n");
  EXPECT_EQ(ModUserText(0), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");
}

}  // namespace
