// Start-up through the real door: required files, settings, drop files,
// the daily reset and the three refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/exit_codes.h"
#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kAnyKey;

// The board name in this line is the first line of ZARVO.CFG: the test further down that puts Lf
// Board there looks for "for Lf Board." instead. This text and kReloading are searched for on the
// caller's drawn screen, so they carry no colour codes; the CallerBytes tests spell out the raw
// bytes.
constexpr char kClosing[] = "Closing this door program for The Barkmoor BBS.";
constexpr char kReloading[] =
    "Please come again soon.  Now re-loading RemoteAccess . . . . . Woof!";

// One caller and what he must see. The first character of shown steers the test: with text the
// caller is refused and presses a key, and when empty he plays on to the menu and quits there.
struct RefusalCase : host::Labelled {
  int graphics;
  int16_t minutes_left;
  uint16_t baud_rate;
  const char* shown;      // on the caller's screen; empty when he may play
  const char* not_shown;  // a refusal that must not appear
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Runs one visit to its end for a caller who is refused or may just play. Either way the door must
// exit with 0, say goodbye and hand EXITINFO.BBS back unchanged, so a refusal counts as an
// ordinary end of a visit and not as an error.
TEST_P(Refusals, ShowTheFirstFailedCheckThenCloseAndSave) {
  const RefusalCase& test = GetParam();
  Door door;
  Caller caller;
  caller.minutes_left = test.minutes_left;
  caller.baud_rate = test.baud_rate;
  // Kept in memory because the door has the file in its hands during the visit; the comparison at
  // the end needs the bytes as they were before the start.
  const std::string exit_info = host::ExitInfo(caller);
  door.WriteDropFile("EXITINFO.BBS", exit_info);
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, test.graphics));
  door.Start();
  if (*test.shown != '\0') {
    ASSERT_TRUE(door.WaitForCaller(test.shown)) << door.Describe();
    ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
    // Checked before the key is sent: the door has to hold the refusal on the screen until the
    // caller has answered. Once the key is gone the closing lines may arrive at any moment, so
    // this check can't move below Send.
    EXPECT_FALSE(door.caller.Contains(kClosing));
    door.Send("x");
  } else {
    ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  }
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // For a caller who fails two checks this proves the order: SlowLineWithoutAnsi sees the ANSI
  // text and must not see the one about 300 baud. For FiveMinutesMayPlay the word is "Sorry",
  // which the refusals for time and speed begin with.
  EXPECT_FALSE(door.caller.Contains(test.not_shown));
  EXPECT_TRUE(door.caller.Contains(kClosing)) << door.Describe();
  EXPECT_TRUE(door.caller.Contains(kReloading)) << door.Describe();
  // Nothing was won or lost: the BBS gets its record back byte for byte.
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  // The races-left record is written even for a refused caller, and it still holds 10, so a
  // refusal costs him no race.
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
  // A refused caller never reaches his dog; one who may play gets his record.
  EXPECT_EQ(door.DoorFile("ZARVO.NAM").size(), *test.shown != '\0' ? 65u : 130u);
}

// The rows stand on both sides of the limits: graphics 0 and 2 are refused where 1 passes, and 4
// minutes are refused where 5 are enough. The 2400 baud in the two minutes rows is a speed that
// passes, so nothing but the time decides there.
INSTANTIATE_TEST_SUITE_P(
    Eligibility, Refusals,
    ::testing::Values(
        RefusalCase{"NoAnsi", 0, 60, 38400,
                    "           Sorry, this game requires that your ANSI graphics be set ON.",
                    "minimum of five minutes"},
        RefusalCase{"GraphicsTwo", 2, 60, 38400, "re-enter the door!", "minimum of five"},
        RefusalCase{"FourMinutes", 1, 4, 2400,
                    "     ╓╥☺ :  Sorry, you must have a minimum of five minutes left to play",
                    "300 baud"},
        RefusalCase{"SlowLine", 1, 60, 300,
                    "     ╓╥☺ :  Sorry, but 300 baud is just TOO slow for this game.  Therefore,",
                    "minimum of five"},
        RefusalCase{"SlowLineWithoutAnsi", 0, 60, 300, "please toggle them on and",
                    "300 baud is just TOO slow"},
        RefusalCase{"FiveMinutesMayPlay", 1, 5, 2400, "", "Sorry"}),
    host::CaseName());

// Compares the whole stream a caller without ANSI receives, so one extra byte fails it. Lines end
// in LF CR, the reverse of the usual order, no escape sequence appears, and the last line has no
// line end after it.
TEST(CallerBytes, TheAnsiRefusalIsPlainTextWithLfCrLineEnds) {
  Door door;
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  door.Start();
  // The key goes out after the prompt has arrived, and WaitForExit comes before the comparison, so
  // line_bytes is complete when it is read.
  ASSERT_TRUE(door.WaitForCaller("to Continue...")) << door.Describe();
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.line_bytes,
            "\x0c"
            "           Sorry, this game requires that your ANSI graphics be set ON.\n\r"
            "           If you can display ANSI graphics, please toggle them on and\n\r"
            "           re-enter the door!\n\r"
            "\n\r"
            "                                           - Thank you!\n\r"
            "\n\r"
            "Hit [Any Key] to Continue..."
            "\n\r\n\r"
            "Closing this door program for The Barkmoor BBS.\n\r"
            "Please come again soon.  Now re-loading RemoteAccess . . . . . Woof!");
}

TEST(CallerBytes, TheClosingLinesInColour) {
  Door door;
  Caller caller;
  caller.minutes_left = 4;
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  StartOptions options;
  options.extra_arguments = {"--exact-output"};  // every byte as the door writes it
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller("to Continue...")) << door.Describe();
  door.Send(" ");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.line_bytes,
            "\x1b[0;40;37m\x0c"  // the door's background before the first clear

            "\x1b[1;40;36m     \xd6\xd2\x01\x1b[1;40;37m"
            " :  Sorry, you must have a minimum of five minutes left to play\n\r"
            "            this game!  Please return to the door when you have more\n\r"
            "            time to gamble!\n\r"
            "\n\r"
            "\x1b[1;40;32mHit [\x1b[1;40;33mAny Key\x1b[1;40;32m] to Continue..."
            "\n\r\n\r"
            "\x1b[0;40;36mClosing this door program for \x1b[1;40;37mThe Barkmoor BBS"
            "\x1b[1;40;36m.\n\r"
            "Please come again soon.  Now re-loading RemoteAccess"
            "\x1b[1;40;32m .\x1b[1;40;37m .\x1b[1;40;36m .\x1b[1;40;35m .\x1b[1;40;31m . "
            "\x1b[1;40;33mWoof!");
}

// A required file to take away before the start. The directory flag picks the place to delete from
// and also the form of the expected message.
struct MissingFileCase : host::Labelled {
  bool in_drop_directory;
  const char* name;
};

// The last line of a start that found no drop file in its directory.
std::string AlsoLookedFor(const std::string& directory) {
  return "  Also looked for DOOR32.SYS, DOOR.SYS and DORINFOn.DEF in " + directory + ".";
}

class MissingFiles : public ::testing::TestWithParam<MissingFileCase> {};

TEST_P(MissingFiles, StopWithTheMessageAndWriteNothing) {
  const MissingFileCase& test = GetParam();
  Door door;
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  const std::string path =
      (test.in_drop_directory ? door.drop_directory() : door.door_directory()) + "/" + test.name;
  std::remove(path.c_str());
  door.Start();
  // A start that did nothing says so in its exit code too.
  ASSERT_EQ(door.WaitForExit(), common::kExitFileMissing) << door.Describe();
  const std::string shown =
      test.in_drop_directory ? door.drop_directory() + "/" + test.name : std::string(test.name);
  EXPECT_TRUE(door.sysop.Contains("■ Zarvo Error: " + shown + " not found!")) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("  Please read the documentation of file setup information."));
  EXPECT_EQ(door.sysop.Contains(AlsoLookedFor(door.drop_directory())), test.in_drop_directory)
      << door.Describe();
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM"));
  EXPECT_FALSE(door.DoorFileExists("ZARVO.DAT"));
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
}

INSTANTIATE_TEST_SUITE_P(RequiredFiles, MissingFiles,
                         // DORINFO1.DEF without EXITINFO.BBS is a visit of its own
                         // (bbs_hosts_test.cpp).
                         ::testing::Values(MissingFileCase{"Config", false, "ZARVO.CFG"},
                                           MissingFileCase{"DorInfo", true, "DORINFO1.DEF"}),
                         host::CaseName());

TEST(MissingFiles, HeadlessStopsReportOnStandardError) {
  Door door;
  std::remove((door.door_directory() + "/ZARVO.CFG").c_str());
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), common::kExitFileMissing);
  EXPECT_NE(door.error_output.find("■ Zarvo Error: ZARVO.CFG not found!"), std::string::npos)
      << door.error_output;
}

// Changes to a good ZARVO.CFG and the stop they must lead to. Exit code 0 goes with a number
// outside its range, 106 with text that can't be read as a number, and 100 with a file that ends
// too early.
struct BadSettingCase : host::Labelled {
  std::vector<std::pair<int, std::string>> lines;  // line index, value
  int exit_code;
  const char* message;
  const char* accepted = "";  // the line after it that says what is accepted
};

class BadSettings : public ::testing::TestWithParam<BadSettingCase> {};

// Writes the changed configuration, starts the door and expects it to stop before the caller's
// line has carried a byte. EXITINFO.BBS must be unchanged and ZARVO.LFT must not exist, so a bad
// setting costs the caller nothing.
TEST_P(BadSettings, StopBeforeTheLineOpens) {
  const BadSettingCase& test = GetParam();
  Door door;
  std::vector<std::string> lines = host::DefaultConfigLines();
  for (const auto& [index, value] : test.lines) {
    if (index < 0) {
      lines.resize(static_cast<size_t>(-index));
    } else {
      lines[static_cast<size_t>(index)] = value;
    }
  }
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  door.Start();
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains(test.message)) << door.Describe();
  if (*test.accepted != '\0') {
    // Below the refusal, on the sysop's screen and in the log.
    int message_row = 0;
    // Finds the row of the refusal first, because the hint is wanted directly under it and not
    // just somewhere on the screen. Rows count from 1, which leaves 0 free to mean that no row
    // matched.
    for (int row = 1; row <= 24; ++row) {
      if (door.sysop.Row(row).find(test.message) != std::string::npos) message_row = row;
    }
    ASSERT_GT(message_row, 0) << door.Describe();
    // rfind with position 0 can match at the very start alone, so this reads as "begins with": the
    // hint has to stand in column 1 of the next row.
    EXPECT_EQ(door.sysop.Row(message_row + 1).rfind(test.accepted, 0), 0u) << door.Describe();
    EXPECT_NE(door.DoorFile("ZARVO.LOG").find(test.accepted), std::string::npos);
  }
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  EXPECT_FALSE(door.DoorFileExists("ZARVO.LFT"));
}

// The two range messages. They carry no line number, unlike those for file error 106, so the line
// of the file is told by the hint below them.
constexpr char kRacesMessage[] = "Zarvo Error! - Invalid \"Maximum Races per Day\" setting!";
constexpr char kWinMessage[] = "Zarvo Error! - Invalid \"Maximum Win Amount per Day\" setting!";

constexpr char kRacesAccepted[] = "■ Line 2 of ZARVO.CFG (Maximum Races Per Day) accepts 1 to 999.";
constexpr char kWinAccepted[] = "■ Line 3 of ZARVO.CFG (Max Winnings Per Day) accepts 1 to 999.";

INSTANTIATE_TEST_SUITE_P(
    Configuration, BadSettings,
    ::testing::Values(
        BadSettingCase{"RacesZero", {{1, "0"}}, 0, kRacesMessage, kRacesAccepted},
        BadSettingCase{"Races1000", {{1, "1000"}}, 0, kRacesMessage, kRacesAccepted},
        BadSettingCase{"BothLimitsWrong", {{1, "0"}, {2, "0"}}, 0, kRacesMessage, kRacesAccepted},
        BadSettingCase{"WinZero", {{2, "0"}}, 0, kWinMessage, kWinAccepted},
        BadSettingCase{"Win1000", {{2, "1000"}}, 0, kWinMessage, kWinAccepted},
        // A ratio below 0 would pay a loss; one above 31 a balance past the
        // 16-bit counts.
        BadSettingCase{"WinRatioBelowNothing",
                       {{3, "-9999"}},
                       0,
                       "Zarvo Error! - Invalid \"Winning Pay-Off Ratio\" setting!",
                       "■ Line 4 of ZARVO.CFG (Winning Pay-Off Ratio) accepts 0 to 31."},
        BadSettingCase{"SecondRatioPastTheCounts",
                       {{4, "32767"}},
                       0,
                       "Zarvo Error! - Invalid \"2nd Place Pay-Off Ratio\" setting!",
                       "■ Line 5 of ZARVO.CFG (2nd Place Pay-Off Ratio) accepts 0 to 31."},
        BadSettingCase{"RacesNotANumber",
                       {{1, "ten"}},
                       106,
                       "Zarvo Error: file error 106 (invalid numeric format) on ZARVO.CFG line 2",
                       kRacesAccepted},
        BadSettingCase{"WinBeyondSixteenBits",
                       {{2, "70000"}},
                       106,
                       "file error 106 (invalid numeric format) on ZARVO.CFG line 3",
                       kWinAccepted},
        BadSettingCase{"RatioNotANumber",
                       {{3, "2x"}},
                       106,
                       "file error 106 (invalid numeric format) on ZARVO.CFG line 4",
                       "■ Line 4 of ZARVO.CFG (Winning Pay-Off Ratio) accepts 0 to 31."},
        BadSettingCase{"NodesEmpty",
                       {{7, ""}},
                       106,
                       "file error 106 (invalid numeric format) on ZARVO.CFG line 8",
                       "■ Line 8 of ZARVO.CFG (Number of System Nodes) accepts -32768 to 32767."},
        BadSettingCase{"FewerThanEightLines",
                       {{-5, ""}},
                       100,
                       "file error 100 (read past the end of the file) on ZARVO.CFG line 6"}),
    host::CaseName());

// A value for the BBS type line and the name it must produce; message says whether the sysop has
// to be warned about the value.
struct BbsTypeCase : host::Labelled {
  const char* line;
  const char* name;
  bool message;
};

class BbsTypes : public ::testing::TestWithParam<BbsTypeCase> {};

// Takes the type all the way to the goodbye, where the caller sees the name. An unknown type isn't
// fatal: the visit runs as usual under the name RemoteAccess.
TEST_P(BbsTypes, NameTheSoftwareInTheClosingLine) {
  const BbsTypeCase& test = GetParam();
  Door door;
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[5] = test.line;
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  door.Start();
  // Waited for before the menu is touched, because the warning is on the sysop's screen just for a
  // while at the start.
  if (test.message) {
    EXPECT_TRUE(
        door.WaitForSysop("■ Invalid BBS Type in ZARVO.CFG.  Defaulting to RemoteAccess...", 2500))
        << door.Describe();
  }
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains(std::string("Now re-loading ") + test.name + " . . . . . Woof!"))
      << door.Describe();
}

// The lower-case q shows that the letter's case doesn't matter. An empty line is treated like an
// unknown letter, in contrast to the number lines, where it is file error 106.
INSTANTIATE_TEST_SUITE_P(Configuration, BbsTypes,
                         ::testing::Values(BbsTypeCase{"QuickLower", "q", "QuickBBS", false},
                                           BbsTypeCase{"Super", "S", "SuperBBS", false},
                                           BbsTypeCase{"Unknown", "X", "RemoteAccess", true},
                                           BbsTypeCase{"Empty", "", "RemoteAccess", true}),
                         host::CaseName());

struct BadDropFileCase : host::Labelled {
  const char* file;
  std::string bytes;
  int exit_code;
};

class BadDropFiles : public ::testing::TestWithParam<BadDropFileCase> {};

// A drop file that is there but can't be made sense of stops the door with a file error that names
// its full path. The file itself must stay as it was, even though the door couldn't use it.
TEST_P(BadDropFiles, AreFileErrorsNamingTheFile) {
  const BadDropFileCase& test = GetParam();
  Door door;
  door.WriteDropFile(test.file, test.bytes);
  door.Start();
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains(std::string("on ") + door.drop_directory() + "/" + test.file))
      << door.Describe();
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_EQ(door.DropFile(test.file), test.bytes);
}

// Gives a good DORINFO1.DEF with one line replaced, counted from 0: 3 is the port, 6 the first
// name, 9 the graphics. An index past the end changes nothing. It needs CR LF after each line, the
// last one too: without it find would return npos, and end + 2 would wrap round to 1 and start the
// walk again.
std::string DorInfoWith(int line_index, const std::string& value) {
  std::string text;
  const std::string lines = host::DorInfo(1, 1);
  int index = 0;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find("\r\n", start);
    text += (index == line_index ? value : lines.substr(start, end - start)) + "\r\n";
    start = end + 2;
    ++index;
  }
  return text;
}

// The short EXITINFO.BBS has 452 bytes, one less than the 453 of the smallest record that
// ExitInfoLayouts below accepts. The short DORINFO1.DEF breaks off after the port line. Both are
// error 100, while a word in a number's place is 106.
INSTANTIATE_TEST_SUITE_P(
    DropFiles, BadDropFiles,
    ::testing::Values(
        BadDropFileCase{"DorInfoTooShort", "DORINFO1.DEF", "ONE\r\nTWO\r\nTHREE\r\nCOM1\r\n", 100},
        BadDropFileCase{"DorInfoPortNotANumber", "DORINFO1.DEF", DorInfoWith(3, "COMX"), 106},
        BadDropFileCase{"DorInfoGraphicsNotANumber", "DORINFO1.DEF", DorInfoWith(9, "yes"), 106},
        BadDropFileCase{"ExitInfoTooShort", "EXITINFO.BBS", host::ExitInfo(Caller{}).substr(0, 452),
                        100}),
    host::CaseName());

// The size of the record stands for its layout. The minutes are chosen so that reading them at a
// wrong place would change whether the caller is refused.
struct LayoutCase : host::Labelled {
  size_t size;
  int16_t minutes_left;
  bool refused;
};

class ExitInfoLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The minutes are read where each layout keeps them: in the RemoteAccess 2.x
// record, offset 435 holds other bytes that read as a negative count.
TEST_P(ExitInfoLayouts, AreReadAtTheirOffsetsAndComeBackByteForByte) {
  const LayoutCase& test = GetParam();
  Door door;
  Caller caller;
  caller.size = test.size;
  caller.minutes_left = test.minutes_left;
  const std::string exit_info = host::ExitInfo(caller);
  door.WriteDropFile("EXITINFO.BBS", exit_info);
  door.Start();
  if (test.refused) {
    ASSERT_TRUE(door.WaitForCaller("minimum of five minutes")) << door.Describe();
    door.Send("k");
  } else {
    ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  }
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // Works in both directions: the refusal must be there when it is expected, and a caller with
  // enough minutes must not have seen it.
  EXPECT_EQ(door.caller.Contains("minimum of five minutes"), test.refused) << door.Describe();
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
}

// The 2363-byte record comes twice. With 60 minutes it must pass, which it couldn't if offset 435
// were read; with 4 it must be refused, which shows that the count is really read and not passed
// over for this layout.
INSTANTIATE_TEST_SUITE_P(DropFiles, ExitInfoLayouts,
                         ::testing::Values(LayoutCase{"Record453", 453, 4, true},
                                           LayoutCase{"RemoteAccess1", 476, 4, true},
                                           LayoutCase{"QuickBbsStyle", 903, 4, true},
                                           LayoutCase{"RemoteAccess2", 2363, 60, false},
                                           LayoutCase{"RemoteAccess2Short", 2363, 4, true}),
                         host::CaseName());

// Drop files as a Linux host may write them. The upper-case files are removed first, so the
// lower-case ones are the only pair to be found. Graphics 0 leads to the ANSI refusal, which shows
// that DORINFO1.DEF was read with its LF line ends.
TEST(DropFiles, LinuxHostsLfLineEndsAndLowerCaseNames) {
  Door door;
  std::remove((door.drop_directory() + "/DORINFO1.DEF").c_str());
  std::remove((door.drop_directory() + "/EXITINFO.BBS").c_str());
  door.WriteDropFile("dorinfo1.def", host::DorInfo(1, 0, "\n"));
  const std::string exit_info = host::ExitInfo(Caller{});
  door.WriteDropFile("exitinfo.bbs", exit_info);
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[0] = "Lf Board";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines, "\n"));
  door.Start();
  ASSERT_TRUE(door.WaitForCaller("Sorry, this game requires")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Closing this door program for Lf Board."));
  EXPECT_EQ(door.DropFile("exitinfo.bbs"), exit_info);
  // The record has to go back into the file it came from; writing it under the upper-case name
  // would leave the BBS with two files.
  EXPECT_FALSE(std::ifstream(door.drop_directory() + "/EXITINFO.BBS").good());
}

// Runs once with no argument and once with a dot, each time in a new Door. The caller's name is
// one that no other drop file has, so its record in ZARVO.LFT proves which directory was read.
TEST(DropFiles, NoArgumentOrADotTakesThemFromTheDoorDirectory) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"."}}) {
    Door door;
    door.WriteDoorFile("DORINFO1.DEF", host::DorInfo(1, 1));
    Caller caller;
    caller.name = "Here Caller";
    door.WriteDoorFile("EXITINFO.BBS", host::ExitInfo(caller));
    StartOptions options;
    options.drop_argument = false;
    options.extra_arguments = arguments;
    door.Start(options);
    ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Here Caller", 10));
  }
}

// --- Stops at the drop files --------------------------------------------------

constexpr int kOtherUser = 65534;  // nobody

// Sorted because a directory iterator gives no fixed order and the lists are compared whole. Links
// are listed by their own names without being followed, so a link that leads nowhere still counts
// as an entry.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One way for the drop files to be unusable, made by a function because several of them need links
// or file modes and not just other bytes.
struct DropStopCase : host::Labelled {
  // Runs after the Door has laid out its files and before the start, so it may change both the
  // files and the start options.
  void (*prepare)(Door& door, StartOptions* options);
  // 0 also selects the "not found" wording in the test below; other codes are put into the "file
  // error" wording.
  int exit_code;
  const char* file;     // the drop file the message names
  std::string message;  // what the message says of it
};

class DropFileStops : public ::testing::TestWithParam<DropStopCase> {};

// A start the drop files stop says which file and why, and leaves the door
// directory as it found it but for the log's lines.
TEST_P(DropFileStops, NameTheFileAndLeaveTheDoorDirectoryAsItWas) {
  const DropStopCase& test = GetParam();
  Door door;
  StartOptions options;
  test.prepare(door, &options);
  const std::vector<std::string> drop_before = Names(door.drop_directory());
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  const std::string path = door.drop_directory() + "/" + test.file;
  const std::string shown = test.message.empty()
                                ? "■ Zarvo Error: " + path + " not found!"
                                : "■ Zarvo Error: file error " + std::to_string(test.exit_code) +
                                      " (" + test.message + ") on " + path;
  EXPECT_TRUE(door.sysop.Contains(shown)) << shown << "\n" << door.Describe();
  if (test.message.empty()) {
    EXPECT_TRUE(door.sysop.Contains(AlsoLookedFor(door.drop_directory()))) << door.Describe();
  }
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_EQ(Names(door.door_directory()), (std::vector<std::string>{"ZARVO.CFG", "ZARVO.LOG"}));
  EXPECT_EQ(Names(door.drop_directory()), drop_before);
}

void NoDropFile(Door& door, StartOptions*) {
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
}

// Opening a link to nowhere fails just as for a file that isn't there. The door must still report
// it as access denied (5) and not go on as if the BBS had written no EXITINFO.BBS.
void ExitInfoLinkToNowhere(Door& door, StartOptions*) {
  door.RemoveDropFile("EXITINFO.BBS");
  symlink("/nonexistent/EXITINFO.BBS", (door.drop_directory() + "/EXITINFO.BBS").c_str());
}

// The target is relative, so it is looked up beside the link and leads back to the link itself.
void ExitInfoLinkLoop(Door& door, StartOptions*) {
  door.RemoveDropFile("EXITINFO.BBS");
  symlink("EXITINFO.BBS", (door.drop_directory() + "/EXITINFO.BBS").c_str());
}

// Mode 600 of the BBS's user: the door, another user, cannot read it.
void ExitInfoOfAnotherUser(Door& door, StartOptions* options) {
  const std::string exit_info = door.drop_directory() + "/EXITINFO.BBS";
  // Root can read a file whatever its mode, so taking the rights away works just for an ordinary
  // user. When the test runs as root, the door is started as another user instead, and the lines
  // below open up all that user needs except EXITINFO.BBS.
  if (geteuid() != 0) {
    chmod(exit_info.c_str(), 0);  // not even its owner reads it
    return;
  }
  const std::string base = std::filesystem::path(door.door_directory()).parent_path().string();
  // 0711 lets the other user pass through to the directories below without listing this one.
  chmod(base.c_str(), 0711);
  chmod(door.drop_directory().c_str(), 0755);
  chmod((door.drop_directory() + "/DORINFO1.DEF").c_str(), 0644);
  chmod(exit_info.c_str(), 0600);
  // The door directory changes hands because the door has to create ZARVO.LOG in it, and the test
  // expects to find that log.
  chown(door.door_directory().c_str(), kOtherUser, kOtherUser);
  chown((door.door_directory() + "/ZARVO.CFG").c_str(), kOtherUser, kOtherUser);
  options->user = kOtherUser;
}

void DorInfoLineTooLong(Door& door, StartOptions*) {
  door.WriteDropFile("DORINFO1.DEF", DorInfoWith(6, std::string(300, 'A')));
}

void DorInfoPortNoNumber(Door& door, StartOptions*) {
  door.WriteDropFile("DORINFO1.DEF", DorInfoWith(3, "COMX"));
}

// A name made of control bytes alone has nothing left once they are blanked, so it counts as no
// name, and the door stops with error 100.
void ExitInfoNameOfControlBytes(Door& door, StartOptions*) {
  Caller caller;
  caller.name = "\x01\x1b";
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
}

INSTANTIATE_TEST_SUITE_P(
    FreshDoorDirectory, DropFileStops,
    ::testing::Values(
        DropStopCase{{"NoDropFileAtAll"}, NoDropFile, common::kExitFileMissing, "DORINFO1.DEF", ""},
        DropStopCase{{"ExitInfoALinkToNowhere"},
                     ExitInfoLinkToNowhere,
                     5,
                     "EXITINFO.BBS",
                     "file access denied"},
        DropStopCase{
            {"ExitInfoALoopOfLinks"}, ExitInfoLinkLoop, 5, "EXITINFO.BBS", "file access denied"},
        DropStopCase{{"ExitInfoOfAnotherUser"},
                     ExitInfoOfAnotherUser,
                     5,
                     "EXITINFO.BBS",
                     "file access denied"},
        DropStopCase{{"DorInfoFirstNameTooLong"},
                     DorInfoLineTooLong,
                     100,
                     "DORINFO1.DEF",
                     "line 7 is too long"},
        DropStopCase{{"DorInfoPortNoNumber"},
                     DorInfoPortNoNumber,
                     106,
                     "DORINFO1.DEF line 4",
                     "invalid numeric format"},
        DropStopCase{{"ExitInfoNameOfControlBytes"},
                     ExitInfoNameOfControlBytes,
                     100,
                     "EXITINFO.BBS",
                     "no caller name"}),
    host::CaseName());

struct PairLineEndCase : host::Labelled {
  const char* line_end;
};

class PairLineEnds : public ::testing::TestWithParam<PairLineEndCase> {};

// A DORINFO1.DEF with CR alone, LF alone or both must lead to the same visit. Beyond the quit, the
// races-left record shows that the caller was recognised by name.
TEST_P(PairLineEnds, AreAllReadWithExitInfo) {
  Door door;
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 1, GetParam().line_end));
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
  // With EXITINFO.BBS at hand, the log has no reason to mention MODUSER.DAT.
  EXPECT_EQ(door.DoorFile("ZARVO.LOG").find("MODUSER.DAT"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DropFiles, PairLineEnds,
                         ::testing::Values(PairLineEndCase{{"CrOnly"}, "\r"},
                                           PairLineEndCase{{"LfOnly"}, "\n"},
                                           PairLineEndCase{{"CrLf"}, "\r\n"}),
                         host::CaseName());

// A name in EXITINFO.BBS that would clear the caller's screen, turn on
// reverse video and ring his bell reaches every screen and file blanked.
TEST(DropFiles, TheCallersNameNeverSteersAScreen) {
  Door door;
  Caller caller;
  // Each control byte turns into one blank, so the length stays the same: ESC gives "Ann [7m", and
  // BEL with the form feed gives the two blanks in "Cal  ler". What was printable in the sequence,
  // "[7m", stays as plain text.
  caller.name = "Ann\x1b[7m Cal\x07\x0cler";
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  door.Start();
  ASSERT_TRUE(door.WaitForSysop("User : Ann [7m Cal  ler")) << door.Describe();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("q");
  ASSERT_TRUE(door.WaitForCaller("Final statistics for Ann [7m Cal  ler")) << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // These look for a control byte together with its neighbouring letters of the name, because the
  // door sends escape sequences and form feeds of its own and a search for the bare byte would
  // find those.
  EXPECT_EQ(door.line_bytes.find("Ann\x1b"), std::string::npos);
  EXPECT_EQ(door.line_bytes.find("Cal\x07"), std::string::npos);
  EXPECT_EQ(door.line_bytes.find("\x0cler"), std::string::npos);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann [7m Cal  ler", 10));
}

// A BBS name in ZARVO.CFG with an escape and a bell reaches the caller's
// screen blanked, as every name does.
TEST(Configuration, TheBbsNameNeverSteersAScreen) {
  Door door;
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[0] = "Bark\x1b[2Jmoor\x07 BBS";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Bark [2Jmoor  BBS Dog Track!")) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.line_bytes.find("Bark\x1b"), std::string::npos);
  EXPECT_EQ(door.line_bytes.find("moor\x07"), std::string::npos);
}

}  // namespace
