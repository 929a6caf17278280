// The sysop's side of the real door: stop messages on his terminal, ZARVO.LOG,
// the score bulletin, his window closing in the middle of a visit, and the
// exit codes of refused starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/exit_codes.h"
#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kAnyKey;
using host::scripts::kMenuPrompt;

// Matched twice: while the warning stands on the local screen, and again among the lines left on
// the terminal after the door has ended.
constexpr char kTypeWarning[] = "■ Invalid BBS Type in ZARVO.CFG.  Defaulting to RemoteAccess...";
// The order is part of the check, since ShowsLines wants these on consecutive rows. The spelling
// has to be the door's own, "Reseting" included.
const std::vector<std::string> kResetLines = {
    "■ First Zarvo User Today...", "■ Updating Zarvo's Date Records...",
    "■ Reseting Maximum Used Records...", "■ Reseting Races Used Records...",
    "■ Reseting Maximum Won Records..."};

// The terminal shows `lines` from column 1 of consecutive rows (printed over
// what the door left there, on a terminal without a second screen).
bool ShowsLines(const host::Terminal& terminal, const std::vector<std::string>& lines) {
  // The last first row tried is the one where the block still fits: five lines on a terminal of 25
  // rows are tried from row 1 to row 21.
  for (int first = 1; first + static_cast<int>(lines.size()) - 1 <= terminal.rows(); ++first) {
    bool all = true;
    for (size_t index = 0; index < lines.size() && all; ++index) {
      // rfind at position 0 is a test for a prefix, so blanks or leftovers to the right of the
      // text do not matter. An empty expected line matches whatever the row holds and just keeps
      // its place in the block.
      all = terminal.Row(first + static_cast<int>(index)).rfind(lines[index], 0) == 0;
    }
    if (all) return true;
  }
  return false;
}

// Splits at LF and leaves a CR in the line. "a\n\nb\n" gives "a", "" and "b": an LF at the very
// end starts no further line, while a last line without its LF is still kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every line of ZARVO.LOG is whole: stamp, node, two spaces, a text, and no
// control byte anywhere.
void ExpectWholeLines(const std::string& log) {
  // back() on an empty string is undefined, so emptiness is ruled out first. A fatal failure here
  // leaves just this helper; the calling test goes on.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  // The question mark stands in lines written without a node number, such as those of a stopped
  // start. [^ ] after the two spaces means exactly two, and regex_match must cover the whole line,
  // so a second record run into the first by its own line break shows up as a bad line.
  const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node (\d+|\?)  [^ ].*)");
  for (const std::string& text : Lines(log)) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    // Without the cast a signed char would make the bytes of "■" negative, and so below 32, and
    // good lines would fail.
    for (char byte : text) EXPECT_FALSE(static_cast<unsigned char>(byte) < 32) << text;
  }
}

// The texts of the log's lines, without their stamps.
std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  // "2026-03-05 10:00:00" is 19 characters and the space after it makes 20, so a text starts at
  // "node". A line shorter than that makes substr throw, which fails the test.
  for (const std::string& line : Lines(log)) texts.push_back(line.substr(20));
  return texts;
}

// Compares whole texts, node prefix included; a text that merely contains the wanted one does not
// count.
bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string ConfigWith(int index, const std::string& value) {
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[static_cast<size_t>(index)] = value;
  return host::TextFile(lines);
}

// --- Stop messages in local operation: the sysop's terminal is the line ---

struct LocalCase : host::Labelled {
  int config_line;  // -1: ZARVO.CFG missing
  const char* value;
  int exit_code;
  const char* message;
};

class LocalStops : public ::testing::TestWithParam<LocalCase> {};

// COM0 in DORINFO1.DEF makes the start local. The stop message must then be in two places, on the
// terminal once the process has ended and in the log, where a line with the exit code goes with
// it.
TEST_P(LocalStops, AreReadableOnTheTerminalAfterTheEnd) {
  const LocalCase& test = GetParam();
  Door door;
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(0, 1));
  if (test.config_line < 0) {
    std::remove((door.door_directory() + "/ZARVO.CFG").c_str());
  } else {
    door.WriteDoorFile("ZARVO.CFG", ConfigWith(test.config_line, test.value));
  }
  // Read before the start, so that the comparison below shows that a stopped start left the drop
  // file byte for byte as it was.
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  StartOptions options;
  options.line = host::Line::kLocal;
  door.Start(options);
  // The wait comes before every check: the screen is then what the door leaves behind, and the log
  // has its last line.
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains(test.message)) << door.Describe();
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  const std::vector<std::string> texts = LogTexts(door.DoorFile("ZARVO.LOG"));
  EXPECT_TRUE(HasText(texts, std::string("node ?  ") + test.message)) << door.DoorFile("ZARVO.LOG");
  EXPECT_TRUE(
      HasText(texts, "node ?  stopped at start-up, exit code " + std::to_string(test.exit_code)));
}

// A setting of zero stops the start with exit code 0, so for RacesZero the message and the log are
// what tell it from a normal end. A setting that is no number ends with the file error's own
// number, 106.
INSTANTIATE_TEST_SUITE_P(
    SetUp, LocalStops,
    ::testing::Values(
        LocalCase{"ConfigMissing", -1, "", common::kExitFileMissing,
                  "■ Zarvo Error: ZARVO.CFG not found!"},
        LocalCase{"RacesZero", 1, "0", 0,
                  "Zarvo Error! - Invalid \"Maximum Races per Day\" setting!"},
        LocalCase{"RatioNotANumber", 3, "abc", 106,
                  "■ Zarvo Error: file error 106 (invalid numeric format) on ZARVO.CFG line 4"}),
    host::CaseName());

TEST(LocalMessages, TheBbsTypeWarningAndTheDailyResetAreDrawnAndKept) {
  Door door;
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(0, 0));
  door.WriteDoorFile("ZARVO.CFG", ConfigWith(5, "X"));
  door.WriteDoorFile("ZARVO.DAT", "5\r\n");
  StartOptions options;
  options.line = host::Line::kLocal;
  options.faketime = host::SpedUpClockFrom("2026-03-06 09:00:00");
  door.Start(options);
  // The warning stands on the screen for its three seconds, under the reset.
  ASSERT_TRUE(door.WaitForSysop(kTypeWarning, 2500)) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("■ Reseting Maximum Won Records...")) << door.Describe();
  // Looked at while the warning is still up; later screens of the door are not covered by this
  // check.
  EXPECT_FALSE(door.sysop.Contains("Local Operation"));
  // In local operation the caller's prompts come out on the sysop's terminal, hence WaitForSysop
  // here and not WaitForCaller.
  ASSERT_TRUE(door.WaitForSysop(kAnyKey)) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // Shown again once the terminal is restored, below the door's screens.
  std::vector<std::string> kept = kResetLines;
  // The two empty lines match any row, so they fix the distance alone: with the first reset line
  // on row n, the fifth is on n+4 and the warning must be on n+7.
  kept.insert(kept.end(), {"", "", kTypeWarning});
  EXPECT_TRUE(ShowsLines(door.sysop, kept)) << door.Describe();
}

// The remote counterpart: COM1 in place of COM0, so the caller has his own line and the sysop's
// terminal gets the reset and then the status line.
TEST(LocalMessages, TheDailyResetIsDrawnBeforeTheStatusLineOnARemoteVisit) {
  Door door;
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  door.WriteDoorFile("ZARVO.DAT", "5\r\n");
  StartOptions options;
  options.faketime = host::SpedUpClockFrom("2026-03-06 09:00:00");
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  ASSERT_TRUE(door.WaitForSysop("Baud on COM1")) << door.Describe();
  // The order is read from the raw bytes sent to the sysop's terminal, because the screen itself
  // may have been drawn over by now. The wait for "Baud on COM1" has to come first: a text not
  // found gives npos, which is larger than any offset and would satisfy the comparison below.
  const size_t reset = door.sysop_bytes.find("Reseting Maximum Won Records...");
  ASSERT_NE(reset, std::string::npos) << door.Describe();
  EXPECT_LT(reset, door.sysop_bytes.find("Baud on COM1"));
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(ShowsLines(door.sysop, kResetLines)) << door.Describe();
  // The reset is logged under "node ?" although this visit is on COM1, in a single line that names
  // both the new day and the files removed.
  EXPECT_TRUE(HasText(LogTexts(door.DoorFile("ZARVO.LOG")),
                      "node ?  daily reset: ZARVO.DAT now day 6; ZARVO.MAX, ZARVO.LFT and "
                      "ZARVO.WON removed"))
      << door.DoorFile("ZARVO.LOG");
}

// --- A host that runs the door on a pty: no sysop's screen at all ---

struct PtyHostCase : host::Labelled {
  int config_line;
  const char* value;
  int exit_code;
  const char* message;
};

class PtyHostStops : public ::testing::TestWithParam<PtyHostCase> {};

// With the line itself as the terminal there is no separate screen for the sysop, so the log is
// the one place where the message can be looked for.
TEST_P(PtyHostStops, LeaveTheirMessageInTheLog) {
  const PtyHostCase& test = GetParam();
  Door door;
  door.WriteDoorFile("ZARVO.CFG", ConfigWith(test.config_line, test.value));
  StartOptions options;
  options.line = host::Line::kPty;
  options.sysop = host::Sysop::kLineIsTerminal;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  // Nothing at all may go out on the line, since a caller would be reading it.
  EXPECT_TRUE(door.line_bytes.empty()) << door.line_bytes;
  const std::string log = door.DoorFile("ZARVO.LOG");
  ExpectWholeLines(log);
  EXPECT_TRUE(HasText(LogTexts(log), std::string("node ?  ") + test.message)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    SetUp, PtyHostStops,
    ::testing::Values(
        PtyHostCase{"WinZero", 2, "0", 0,
                    "Zarvo Error! - Invalid \"Maximum Win Amount per Day\" setting!"},
        PtyHostCase{"RatioNotANumber", 4, "abc", 106,
                    "■ Zarvo Error: file error 106 (invalid numeric format) on ZARVO.CFG line 5"}),
    host::CaseName());

// --- A visit's story ---

struct Race {
  std::string result;  // "won", "came second" or "lost"
  // Minutes paid back with the stake in them, so the balance is the old one less the bet plus
  // this. From 60 minutes with a bet of 10: 70 after a win, 60 after a second place, 50 after a
  // loss.
  int pay_off = 0;
};

// P, the bet, the gate and a start key; the result from the outcome screen.
Race PlayRace(Door& door, int bet, int gate) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a Race. After a failed run the function still goes on to read the row.
  EXPECT_TRUE(host::RunRace(door, bet, gate));
  Race race;
  // Taken before the key below leaves the outcome screen. The "!" keeps the two texts apart, as
  // "Your dog won!" is not part of "Your dog won second!". Whatever else the row holds counts as
  // lost.
  const std::string outcome = door.caller.Row(20);
  if (outcome.find("Your dog won!") != std::string::npos) {
    race = {"won", 2 * bet};
  } else if (outcome.find("Your dog won second!") != std::string::npos) {
    race = {"came second", bet};
  } else {
    race = {"lost", 0};
  }
  door.Send("k");
  // The next key of the test belongs to the menu, so the menu must be on the caller's screen
  // before this returns.
  EXPECT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  return race;
}

void StartKnownCaller(Door& door, const std::string& dog, StartOptions options = {}) {
  // The placeholder takes the first place in the file, which makes the caller's own entry "record
  // 1" in the log. As she already has a dog, the door goes to the menu without asking for a name.
  door.WriteDoorFile("ZARVO.NAM",
                     host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", dog, 3, 1));
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
}

TEST(VisitLog, AWholeVisitStartRacesAndEndWithItsMinutes) {
  Door door;
  StartKnownCaller(door, "Rex");
  const Race race = PlayRace(door, 10, 3);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  const int balance = 60 - 10 + race.pay_off;
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  // The minutes left are the 16-bit word at offset 435, compared as a signed number. It is fatal
  // on a mismatch because the log lines expected below are built from the same balance.
  ASSERT_EQ(static_cast<int16_t>(host::Word(exit_info, 435)), balance);
  const std::string log = door.DoorFile("ZARVO.LOG");
  ExpectWholeLines(log);
  const std::string drop = door.drop_directory();
  // The list is the entire log of the visit, in order, so an additional line fails the test as
  // well. to_string brings its own minus sign, and just the plus has to be added: a balance of 70
  // gives "(+10)", 50 gives "(-10)" and 60 gives "(0)".
  const std::vector<std::string> expected = {
      "node 1  visit start: Ann Caller, 60 minutes left, COM1 at 38400 baud, drop files " + drop +
          "/DORINFO1.DEF and " + drop + "/EXITINFO.BBS",
      "node 1  dog: Rex, ZARVO.NAM record 1",
      "node 1  race: bet 10 on gate 3, Rex " + race.result + ", pay-off " +
          std::to_string(race.pay_off) + ", balance " + std::to_string(balance) + " minutes",
      "node 1  visit end: quit, " + std::to_string(balance) + " minutes left (" +
          (balance > 60 ? "+" : "") + std::to_string(balance - 60) + ") written back to " + drop +
          "/EXITINFO.BBS"};
  EXPECT_EQ(LogTexts(log), expected) << log;
  // A log this small must not be moved aside.
  EXPECT_FALSE(door.DoorFileExists("ZARVO.LOG.1"));
}

TEST(VisitLog, ACarrierLossAndASignalSayHowTheVisitEnded) {
  // Every round has a Door of its own, so the log holds one visit and its last line is that
  // visit's end.
  for (const bool signalled : {false, true}) {
    Door door;
    StartKnownCaller(door, "Rex");
    if (signalled) {
      door.Signal(SIGTERM);
    } else {
      door.HangUp();
    }
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    const std::string log = door.DoorFile("ZARVO.LOG");
    ExpectWholeLines(log);
    const std::vector<std::string> texts = LogTexts(log);
    // The two endings differ in this line and in the reason given at the visit's end; the line
    // about hanging up comes in both.
    const std::string first_line = signalled
                                       ? "node 1  [[[ SIGTERM RECEIVED ]]] Returning to system...."
                                       : "node 1  [[[ CARRIER DROPPED ]]] Returning to system....";
    EXPECT_TRUE(HasText(texts, first_line)) << log;
    EXPECT_TRUE(HasText(texts, "node 1  Did he think hanging up would help!?")) << log;
    EXPECT_EQ(texts.back(), std::string("node 1  visit end: ") +
                                (signalled ? "signal SIGTERM" : "carrier loss") +
                                ", 60 minutes left (0) written back to " + door.drop_directory() +
                                "/EXITINFO.BBS")
        << log;
  }
}

TEST(VisitLog, TwoNodesLoggingAtOnceKeepWholeLines) {
  Door ann;
  const std::string bbs = ann.door_directory() + "/../bbs";
  std::filesystem::create_directory(bbs);
  // The stream is a temporary and closes at the end of the statement, so the records are on disk
  // before either door starts.
  std::ofstream(bbs + "/USERON.BBS", std::ios::binary)
      << host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
             host::OnlineRecord("Bob Other", 2, 38400, "Hilltop", 0);
  ann.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs, 2));
  // Built on Ann's door directory: both doors share one ZARVO.LOG, ZARVO.NAM and ZARVO.CFG, while
  // their drop directories stay apart.
  Door bob(ann.door_directory());
  Caller caller;
  caller.name = "Bob Other";
  bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  bob.WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 1));
  ann.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                     host::PlayerRecord("Ann Caller", "Rex", 0, 0) +
                                     host::PlayerRecord("Bob Other", "Fido", 0, 0));
  // Both must be at the menu before either is signalled, otherwise one visit could be over before
  // the other had begun.
  for (Door* door : {&ann, &bob}) {
    door->Start();
    ASSERT_TRUE(host::ReachMenu(*door)) << door->Describe();
  }
  // No wait between the two signals, so that both doors write their closing lines at about the
  // same time.
  ann.Signal(SIGHUP);
  bob.Signal(SIGHUP);
  for (Door* door : {&ann, &bob}) ASSERT_EQ(door->WaitForExit(), 0) << door->Describe();

  const std::string log = ann.DoorFile("ZARVO.LOG");
  ExpectWholeLines(log);
  const std::vector<std::string> texts = LogTexts(log);
  // Lines of the two nodes may come in any order, so each is looked for on its own rather than by
  // position. The port numbers were chosen equal to the node numbers, which is why "COM" + node
  // works in the expected text.
  for (const auto& [node, name, drop] : {std::tuple{"1", "Ann Caller", ann.drop_directory()},
                                         std::tuple{"2", "Bob Other", bob.drop_directory()}}) {
    const std::string prefix = std::string("node ") + node + "  ";
    EXPECT_TRUE(HasText(texts, prefix + "visit start: " + name + ", 60 minutes left, COM" + node +
                                   " at 38400 baud, drop files " + drop + "/DORINFO1.DEF and " +
                                   drop + "/EXITINFO.BBS"))
        << log;
    EXPECT_TRUE(HasText(texts, prefix + "[[[ CARRIER DROPPED ]]] Returning to system....")) << log;
    EXPECT_TRUE(HasText(texts, prefix + "Did he think hanging up would help!?")) << log;
    EXPECT_TRUE(HasText(texts, prefix +
                                   "visit end: signal SIGHUP, 60 minutes left (0) written "
                                   "back to " +
                                   drop + "/EXITINFO.BBS"))
        << log;
  }
}

TEST(VisitLog, ADogNameWithControlBytesStaysOnOneLine) {
  Door door;
  // Holds an ESC [2J, which would clear a terminal, and a CR, which would let the rest of a log
  // line overwrite its start.
  const std::string dog = "Re\x1b[2Jx\rY";
  StartKnownCaller(door, dog);
  // The name is read with its control bytes blanked: no ESC [2J reaches a
  // screen or a file.
  door.Send("q");
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The door sends escape sequences of its own, so the search is for the name's first letters
  // directly followed by ESC.
  EXPECT_EQ(door.line_bytes.find("Re\x1b"), std::string::npos);
  const std::string log = door.DoorFile("ZARVO.LOG");
  ExpectWholeLines(log);
  // One blank for one control byte: ESC and CR each become a space, the printable "[2J" stays, and
  // the name keeps its length.
  EXPECT_TRUE(HasText(LogTexts(log), "node 1  dog: Re [2Jx Y, ZARVO.NAM record 1")) << log;
  EXPECT_NE(door.DoorFile("ZARVOTOP.ASC").find("Re [2Jx Y   "), std::string::npos)
      << door.DoorFile("ZARVOTOP.ASC");
}

TEST(VisitLog, PastOneMebibyteItBecomesTheOldLog) {
  Door door;
  std::string old_log;
  // Fills the log to just under one mebibyte. The loop ends at the first size of 1048456 or more,
  // and a line is at most 48 bytes, so 73 to 120 bytes remain. The visit's first line is longer
  // than that and so is the one that crosses the limit.
  for (int line = 0; old_log.size() < (1u << 20) - 120; ++line) {
    old_log += "2026-03-05 10:00:00 node 2  an older line " + std::to_string(line) + "\n";
  }
  door.WriteDoorFile("ZARVO.LOG", old_log);
  door.WriteDoorFile("ZARVO.LOG.1", "the log before that\n");
  // No ANSI graphics: the visit is refused after one key, which keeps the new log down to three
  // lines.
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  door.Start();
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The whole former log is now in ZARVO.LOG.1 and the text that was there before is gone: one old
  // log is kept, not a series.
  EXPECT_EQ(door.DoorFile("ZARVO.LOG.1"), old_log);
  const std::string log = door.DoorFile("ZARVO.LOG");
  ExpectWholeLines(log);
  const std::vector<std::string> texts = LogTexts(log);
  // Fatal, because the checks below index the three lines. The first of them being the visit's
  // start shows that the move came before that line was written, not after it.
  ASSERT_EQ(texts.size(), 3u) << log;
  EXPECT_EQ(texts[0].rfind("node 1  visit start: Ann Caller, ", 0), 0u) << log;
  EXPECT_EQ(texts[1], "node 1  refused: no ANSI graphics");
  EXPECT_EQ(texts[2].rfind("node 1  visit end: quit, 60 minutes left (0) written back", 0), 0u);
}

// A log that cannot be written stops nothing, and is said once: on the
// sysop's screen, or on standard error when none shows the visit.
class UnwritableLog : public ::testing::TestWithParam<host::Sysop> {};

TEST_P(UnwritableLog, IsSaidOnceAndTheVisitGoesOn) {
  Door door;
  // A directory under the log's name makes opening it for writing fail for root too, which taking
  // away permissions would not. The system's text for that error is the "Is a directory" expected
  // below.
  std::filesystem::create_directory(door.door_directory() + "/ZARVO.LOG");
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  StartOptions options;
  options.sysop = GetParam();
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::string said =
      "Zarvo Warning: ZARVO.LOG cannot be written (Is a directory); the door goes on without its "
      "log.";
  if (GetParam() == host::Sysop::kNone) {
    // The second search starts one byte past the first hit, so a repeated warning would be found
    // there.
    const size_t first = door.error_output.find(said);
    EXPECT_NE(first, std::string::npos) << door.Describe();
    EXPECT_EQ(door.error_output.find(said, first + 1), std::string::npos) << door.Describe();
  } else {
    EXPECT_TRUE(door.sysop.Contains(said)) << door.Describe();
  }
  // The caller must never be sent the warning, whichever place the sysop reads it in.
  EXPECT_EQ(door.line_bytes.find("ZARVO.LOG"), std::string::npos);
  EXPECT_TRUE(door.caller.Contains("Closing this door program")) << door.Describe();
}

INSTANTIATE_TEST_SUITE_P(VisitLog, UnwritableLog,
                         ::testing::Values(host::Sysop::kNone, host::Sysop::kTerminal),
                         [](const auto& param_info) {
                           return param_info.param == host::Sysop::kNone ? "Headless"
                                                                         : "OnTheSysopsScreen";
                         });

// --- The score bulletin ---

std::string Dog(const std::string& owner, const std::string& dog, int races, int wins) {
  return host::PlayerRecord(owner, dog, races, wins);
}

TEST(ScoreBulletin, TheTenBestDogsInOrderWithTheirRates) {
  Door door;
  std::string placeholder = host::PlaceholderRecord();
  // Ninety-nine wins would put the placeholder at the head of the list if it were counted as a
  // dog.
  placeholder.replace(
      49, 12, host::CountBytes(99) + host::CountBytes(99));  // never listed, whatever it holds
  // Eleven dogs in an order unlike the expected one, and Ann's new dog makes twelve. Kip and Rex
  // have no wins, so they are the two that the ten places leave out.
  door.WriteDoorFile(
      "ZARVO.NAM", placeholder + Dog("Fay Field", "Flash", 150, 1) + Dog("Hal Hill", "Hobo", 4, 2) +
                       Dog("Bea Brook", "Bolt", 10, 5) + Dog("Kit Kane", "Kip", 3, 0) +
                       Dog("Gus Grove", "Gyp", 200, 1) + Dog("Ada Ash", "Ace", 5, 5) +
                       Dog("Ivy Isle", "Iggy", 4, 2) + Dog("Eve Elm", "Echo", 240, 3) +
                       Dog("Joe Jay", "Jet", 8, 1) + Dog("Cal Cove", "Comet", 8, 5) +
                       Dog("Dot Dale", "Dash", 200, 3));
  std::vector<std::string> config = host::DefaultConfigLines();
  // The first configuration line is the BBS's name, which the bulletin centres above its title.
  config[0] = "The Barkmoor BBS";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(config));
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();  // Ann, new, names Rex: 0 races
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  // Ties: the higher rate first (Cal 63 % before Bea 50 %, Dot 2 % before
  // Eve 1 %), then more races (Gus before Fay), then the record order (Hal
  // before Ivy). Rates round halves away from zero: 1 in 200 is 1 %.
  const std::vector<std::string> expected = {
      "                                The Barkmoor BBS",
      "                              Zarvo's Top Ten Dogs",
      "",
      "    #  Owner                                Dog            Races    Wins  Rate",
      "  " + std::string(76, '-'),
      "   1.  Ada Ash                              Ace                5       5  100%",
      "   2.  Cal Cove                             Comet              8       5   63%",
      "   3.  Bea Brook                            Bolt              10       5   50%",
      "   4.  Dot Dale                             Dash             200       3    2%",
      "   5.  Eve Elm                              Echo             240       3    1%",
      "   6.  Hal Hill                             Hobo               4       2   50%",
      "   7.  Ivy Isle                             Iggy               4       2   50%",
      "   8.  Joe Jay                              Jet                8       1   13%",
      "   9.  Gus Grove                            Gyp              200       1    1%",
      "  10.  Fay Field                            Flash            150       1    1%",
      "  " + std::string(76, '-')};
  std::string plain;
  // The bulletin's lines end in CR LF, the last one too.
  for (const std::string& line : expected) plain += line + "\r\n";
  EXPECT_EQ(door.DoorFile("ZARVOTOP.ASC"), plain);

  // The coloured one shows the same text on an 80 by 24 BBS terminal.
  const std::string ansi = door.DoorFile("ZARVOTOP.ANS");
  // Feeding the file to a terminal takes the colour sequences out of the comparison and leaves the
  // text as a caller would see it.
  host::Terminal screen(host::Terminal::Kind::kBbsCaller, 24, 80);
  screen.Feed(ansi);
  std::string rule = "  ";
  // "─" is several bytes in UTF-8, so the string constructor that repeats a single char cannot
  // build this rule.
  for (int count = 0; count < 76; ++count) rule += "─";
  for (size_t row = 0; row < expected.size(); ++row) {
    std::string text = screen.Row(static_cast<int>(row) + 1);
    // Rows come padded with blanks. On an entirely blank row find_last_not_of gives npos, and npos
    // + 1 is 0, so everything is erased and the row equals the empty third line.
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, expected[row].find("---") != std::string::npos ? rule : expected[row]);
  }
  // The row below the closing rule must be blank: the coloured version has no line more than the
  // plain one.
  EXPECT_TRUE(screen.Row(static_cast<int>(expected.size()) + 1).find_first_not_of(' ') ==
              std::string::npos);
  EXPECT_NE(ansi.find("\x1b[1;40;33m"), std::string::npos);  // in colour
  EXPECT_FALSE(std::filesystem::exists(door.door_directory() + "/.zarvo-"));
}

// --- The sysop's window ---

// The CPU time the process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The second field of /proc/PID/stat is the program's name in parentheses and may itself hold
  // spaces or a ")", so counting starts after the last ")". The 2 skips that and the blank, which
  // makes the next field the third. The process must still exist: on an empty text substr throws.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index >= 14) ticks += std::stol(field);  // user and system time
  }
  return ticks;
}

// The door leads the terminal's session itself, as the host starts it, or
// an interactive shell on the terminal started it, as a sysop does by hand.
struct WindowCase : host::Labelled {
  bool from_shell;
};

class SysopWindow : public ::testing::TestWithParam<WindowCase> {
 protected:
  // The window is closed only after both sides show the menu, so the hang-up meets a door that
  // waits for a key. Fatal failures in here return to the test, which then goes on.
  void StartAndCloseWindow(Door& door) {
    StartOptions options;
    options.from_shell = GetParam().from_shell;
    StartKnownCaller(door, "Rex", options);
    ASSERT_TRUE(door.WaitForSysop("Option [")) << door.Describe();
    door.CloseSysop();
    // The shell passes the hang-up on to the door and goes: every SIGHUP the
    // window's closing brings has come by then.
    if (options.from_shell) {
      ASSERT_TRUE(door.PumpUntil([&] { return door.shell_pid() < 0; })) << door.Describe();
    }
  }
};

TEST_P(SysopWindow, ClosingItMidVisitLetsTheCallerPlayOnAndQuit) {
  Door door;
  StartAndCloseWindow(door);
  // Still waiting for a key in poll(), not spinning on the signal's wake-up.
  const long ticks = CpuTicks(door.pid());
  // The wait is meant to run out. At the usual 100 ticks a second, 30 ticks are 0.3 s of processor
  // time: a door sleeping in poll() stays far below that within the second, and one that spins
  // passes it.
  EXPECT_FALSE(door.PumpUntil([&] { return CpuTicks(door.pid()) > ticks + 30; }, 1000));
  const Race race = PlayRace(door, 5, 2);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Woof!")) << door.Describe();
  // From 60 minutes with a bet of 5: 65 after a win, 60 after a second place, 55 after a loss. The
  // race shows that the game, the drop file and the log all still work without the window.
  const int balance = 60 - 5 + race.pay_off;
  EXPECT_EQ(static_cast<int16_t>(host::Word(door.DropFile("EXITINFO.BBS"), 435)), balance);
  const std::vector<std::string> texts = LogTexts(door.DoorFile("ZARVO.LOG"));
  EXPECT_TRUE(HasText(texts, "node 1  the sysop's terminal has gone; the visit goes on without it"))
      << door.DoorFile("ZARVO.LOG");
  // Compared as a prefix, because the rest of the line holds the change in minutes and the path of
  // the drop file.
  EXPECT_EQ(texts.back().rfind("node 1  visit end: quit, " + std::to_string(balance), 0), 0u)
      << door.DoorFile("ZARVO.LOG");
}

// The hang-up that came with the window must not end the visit, but it must not make the door deaf
// to SIGHUP either: a later one, sent with no terminal left to lose, is the BBS's.
TEST_P(SysopWindow, AfterItClosedTheBbsHangupStillEndsTheVisit) {
  Door door;
  StartAndCloseWindow(door);
  // The door takes a key after the window closed: the visit went on.
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("Zarvo Game Statistics")) << door.Describe();
  door.Signal(SIGHUP);
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::vector<std::string> texts = LogTexts(door.DoorFile("ZARVO.LOG"));
  EXPECT_EQ(texts.back().rfind("node 1  visit end: signal SIGHUP, 60 minutes left", 0), 0u)
      << door.DoorFile("ZARVO.LOG");
}

INSTANTIATE_TEST_SUITE_P(Start, SysopWindow,
                         ::testing::Values(WindowCase{{"DoorLeadsTheSession"}, false},
                                           WindowCase{{"FromAShell"}, true}),
                         host::CaseName());

// The shell's SIGHUP while the window is still open is no window closing.
TEST(SighupEndsTheVisit, FromTheShellWithTheWindowOpen) {
  Door door;
  StartOptions options;
  options.from_shell = true;
  StartKnownCaller(door, "Rex", options);
  // Sent to the shell and not to the door, which gets its SIGHUP from the shell as in a closing
  // window. The difference is that the terminal is still there, so this one ends the visit.
  kill(door.shell_pid(), SIGHUP);
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::vector<std::string> texts = LogTexts(door.DoorFile("ZARVO.LOG"));
  EXPECT_EQ(texts.back().rfind("node 1  visit end: signal SIGHUP, 60 minutes left", 0), 0u)
      << door.DoorFile("ZARVO.LOG");
}

// With no terminal from the start there is no window whose closing could explain the signal, so
// the first SIGHUP already ends the visit.
TEST(SighupEndsTheVisit, WithoutASysopTerminal) {
  Door door;
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  StartKnownCaller(door, "Rex", options);
  door.Signal(SIGHUP);
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::vector<std::string> texts = LogTexts(door.DoorFile("ZARVO.LOG"));
  EXPECT_EQ(texts.back().rfind("node 1  visit end: signal SIGHUP, 60 minutes left", 0), 0u)
      << door.DoorFile("ZARVO.LOG");
}

// --- Refused starts: exit codes of their own ---

struct RefusedStartCase : host::Labelled {
  const char* program;
  host::Line line;
  int exit_code;
};

class RefusedStarts : public ::testing::TestWithParam<RefusedStartCase> {};

TEST_P(RefusedStarts, ATerminalOf80By24IsTooSmall) {
  const RefusedStartCase& test = GetParam();
  Door door;
  // Port 0 makes the start local, port 1 remote.
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(test.line == host::Line::kLocal ? 0 : 1, 1));
  // Kept for the comparison below: a refused start neither changes the configuration nor creates
  // ZARVO.NAM.
  const std::string config = door.DoorFile("ZARVO.CFG");
  StartOptions options;
  options.program = test.program;
  options.line = test.line;
  options.sysop_rows = 24;
  // The drop file argument goes to the door alone and not to the configuration program. The
  // conversion to std::string makes this a comparison of texts; two char pointers would be
  // compared by address.
  options.drop_argument = std::string(test.program) == ZARVO_BINARY;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  EXPECT_TRUE(
      door.sysop.Contains("Zarvo needs a terminal of at least 80 columns by 25 rows; this "
                          "one has 80 by 24."))
      << door.Describe();
  EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM"));
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), config);
  // In local operation the drop file that made it so, and how a remote
  // caller is run, come first.
  const std::string why_local = "Zarvo: local operation, as " + door.drop_directory() +
                                "/DORINFO1.DEF (COM0 on line 4) says: this terminal is the "
                                "caller's. For a remote caller the host must name his port there "
                                "(zarvo --remote is for DOOR32.SYS's comm type 0).";
  const bool local_door =
      std::string(test.program) == ZARVO_BINARY && test.line == host::Line::kLocal;
  // Works both ways: the explanation must be there for a local door, and must be absent for a
  // remote door and for the configuration program.
  EXPECT_EQ(door.sysop.Contains(why_local), local_door) << door.Describe();
  if (local_door) {
    const std::string text = door.sysop.Text();
    // "--remote" occurs in the explanation, so its place in the screen's text shows that the
    // explanation stands above the size message.
    EXPECT_LT(text.find("--remote"), text.find("Zarvo needs a terminal")) << text;
  }
  if (std::string(test.program) == ZARVO_BINARY) {
    // On the screen these are two messages, in the log they are one line joined by a blank.
    EXPECT_TRUE(HasText(LogTexts(door.DoorFile("ZARVO.LOG")),
                        "node ?  " + std::string(local_door ? why_local + " " : "") +
                            "Zarvo needs a terminal of at least 80 columns by 25 rows; this "
                            "one has 80 by 24."))
        << door.DoorFile("ZARVO.LOG");
  }
}

// A host's pty of 80 by 24 and DOOR32.SYS comm type 0, as a host that
// writes it for its remote callers runs the door: the sysop reads which
// drop file made the start local and how such a host runs the door before
// the word on the terminal's size, and the log names the drop file's node.
TEST(RefusedStart, ALocalDoor32StartNamesItsFileAndRemoteFirst) {
  Door door;
  // The default drop files are taken away so that DOOR32.SYS is the one the door finds.
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
  // Comm type 0, no socket (-1) and node 2. That node is why the log line below starts with "node
  // 2" where the DORINFO1.DEF starts above have "node ?".
  door.WriteDropFile("DOOR32.SYS", host::TextFile(host::Door32Lines(0, -1, 2)));
  StartOptions options;
  options.line = host::Line::kLocal;
  options.sysop_rows = 24;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), 65) << door.Describe();
  const std::string why_local = "Zarvo: local operation, as " + door.drop_directory() +
                                "/DOOR32.SYS (comm type 0 on line 1) says: this terminal is the "
                                "caller's. For a remote caller of a host that writes comm type 0 "
                                "for every caller, run zarvo --remote.";
  EXPECT_TRUE(door.sysop.Contains(why_local)) << door.Describe();
  const std::string text = door.sysop.Text();
  EXPECT_LT(text.find("--remote"), text.find("Zarvo needs a terminal")) << text;
  EXPECT_TRUE(HasText(LogTexts(door.DoorFile("ZARVO.LOG")),
                      "node 2  " + why_local +
                          " Zarvo needs a terminal of at least 80 columns by 25 rows; this one "
                          "has 80 by 24."))
      << door.DoorFile("ZARVO.LOG");
}

// All three end with 65. DoorRemote is among them because the sysop's terminal has to be large
// enough even when the caller is on a socket.
INSTANTIATE_TEST_SUITE_P(
    ExitCodes, RefusedStarts,
    ::testing::Values(RefusedStartCase{"DoorRemote", ZARVO_BINARY, host::Line::kSocket, 65},
                      RefusedStartCase{"DoorLocal", ZARVO_BINARY, host::Line::kLocal, 65},
                      RefusedStartCase{"Zvconfig", ZVCONFIG_BINARY, host::Line::kLocal, 65}),
    host::CaseName());

}  // namespace
