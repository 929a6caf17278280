// The door on the hosts sysops run today, through the real binary: a visit
// from DOOR32.SYS, DOOR.SYS or DORINFOn.DEF alone, on standard input and
// output or on the descriptor DOOR32.SYS names; the minutes written back into
// DOOR.SYS or MODUSER.DAT; a multi-node board without USERON.BBS; and drop
// files that are wrong in every way a host or a sysop gets them wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "tests/e2e/host.h"

namespace {

using host::Door;
using host::PresenceRecord;
using host::StartOptions;
using host::scripts::kMenuPrompt;

// Fills the three-character shape field of a player record, so that Rex's record can be compared
// byte for byte after a visit.
constexpr char kRexShape[] = "o=>";

// Nine lines: a 0, seven empty ones, then the net minutes as a number without a plus sign.
// ModUser(-5) ends in "-5", ModUser(30) in "30". The tests compare whole files with it, so a line
// too many or a changed line end fails them.
std::string ModUser(int net_minutes) {
  return "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + std::to_string(net_minutes) + "\r\n";
}

// The host writes only its own drop file: no DORINFO1.DEF, no EXITINFO.BBS.
void HandOver(Door& door, const std::string& name, const std::string& bytes) {
  // A new Door comes with these two in its drop directory, and the tests that do without HandOver
  // rely on that. They go before the write, so that handing over a file of one of these names
  // would still leave it there.
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
  door.WriteDropFile(name, bytes);
}

struct Board {
  std::string win_ratio = "2";
  std::string second_ratio = "1";
};

// Ann is known: her dog Rex has run 3 races and won 1.
void SetUpDoor(Door& door, const Board& board = {}) {
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[1] = "999";
  lines[2] = "999";
  lines[3] = board.win_ratio;
  lines[4] = board.second_ratio;
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  // The placeholder must come first, as record 0 is not a player's. Since Ann's record is there,
  // ReachMenu needs no dog name for her; callers missing from the file are brought in with "Fido".
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape));
}

// One race of `bet` minutes from gate 2; returns the pay-off, -1 for a loss.
int PlayRace(Door& door, int bet) {
  // EXPECT is used since a function that returns a value cannot hold ASSERT. A failed race
  // therefore still goes on to read the row and wait for the menu, and the test gets a number
  // either way.
  EXPECT_TRUE(host::RunRace(door, bet, 2));
  // Row 21 is read before the key below leaves the outcome screen.
  const std::string pay = door.caller.Row(21);
  const size_t is = pay.find("Your Pay-Off is ");
  // The searched text is 16 characters long, so the number starts at is + 16, and stoi stops at
  // the first character after its digits: "Your Pay-Off is 31" gives 31. Without that text the
  // race is lost and the answer is -1, which keeps it apart from a pay-off of 0.
  const int pay_off = is == std::string::npos ? -1 : std::stoi(pay.substr(is + 16));
  door.Send("k");
  EXPECT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  return pay_off;
}

// Races of one minute until the caller is ahead (at pay-off ratios of 31):
// the net minutes.
int WinSome(Door& door) {
  int net = 0;
  for (int race = 0; race < 40 && net < 1; ++race) {
    // Each race costs its one-minute stake and adds what it pays, a loss counting as 0. Two losses
    // and then a pay-off of 31 make -1, -2 and 28, which ends the loop. Forty losses leave -40,
    // and the check below then fails the test instead of racing on forever.
    net += -1 + std::max(PlayRace(door, 1), 0);
  }
  EXPECT_GE(net, 1);
  return net;
}

// A failed ASSERT leaves only this helper, so the test goes on with its own checks. `returning_to`
// is the name expected in the farewell line; visits that read EXITINFO.BBS pass "RemoteAccess"
// there.
void QuitAndEnd(Door& door, const std::string& returning_to = "The Barkmoor BBS") {
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The caller goes back to the board he came from, not to a BBS type.
  EXPECT_TRUE(door.caller.Contains("Now re-loading " + returning_to + " . . . . . Woof!"))
      << door.Describe();
}

// --- DOOR32.SYS and where the line is -------------------------------------

TEST(Door32Line, TheWholeVisitRunsOnTheNamedDescriptorAndAHangUpThereSaves) {
  Door door;
  SetUpDoor(door);
  // Descriptor 3 is named in the file and given to the door below. The two must agree, or this
  // would test the fallback to standard input and output instead.
  const std::string door32 = host::TextFile(host::Door32Lines(2, 3));
  HandOver(door, "DOOR32.SYS", door32);
  StartOptions options;
  options.line_descriptor = 3;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  EXPECT_TRUE(door.WaitForSysop("User : Ann Caller")) << door.Describe();
  EXPECT_TRUE(door.WaitForSysop("38400 Baud on COM1")) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 60 minutes left!")) << door.Describe();
  // Bet 5, gate 1, and a blank that starts the race; other tests send an "a" there to abort it.
  door.Send("5\r1 ");
  ASSERT_TRUE(door.WaitForCaller("...and they're off!!!")) << door.Describe();
  // The race has begun, so the stake is gone: the hang-up saves a net of -5 and one race less, 998
  // of 999. Waiting for the start matters, since a bet aborted before it is given back.
  door.HangUp();
  // Exit code 0, since a dropped carrier is an ordinary end of a visit.
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("[[[ CARRIER DROPPED ]]]")) << door.Describe();
  EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(-5));
  // A DOOR32.SYS host gets its minutes in MODUSER.DAT; its own file must stay as it was, byte for
  // byte.
  EXPECT_EQ(door.DropFile("DOOR32.SYS"), door32);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 998));
}

struct LineCase : host::Labelled {
  int handle;
  host::Line line;
  int line_descriptor;
  bool visit;  // false: the driver refusal
};

class Door32Handles : public ::testing::TestWithParam<LineCase> {};

TEST_P(Door32Handles, TheNamedHandleOrStandardInputAndOutput) {
  const LineCase& test = GetParam();
  Door door;
  SetUpDoor(door);
  HandOver(door, "DOOR32.SYS", host::TextFile(host::Door32Lines(2, test.handle)));
  StartOptions options;
  options.line = test.line;
  options.line_descriptor = test.line_descriptor;
  door.Start(options);
  if (!test.visit) {
    // The refusal still exits with 0 and shows its message on the sysop's screen. No visit began,
    // so neither the minutes nor the races left may be written.
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    EXPECT_TRUE(
        door.sysop.Contains("An error has occured while trying to access the Fossil Driver!"))
        << door.Describe();
    EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
    EXPECT_FALSE(door.DoorFileExists("ZARVO.LFT"));
    return;
  }
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  QuitAndEnd(door);
  // No race was run, yet the file is still written, with 0 as its ninth line.
  EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(0));
}

// Handles 0, 1 and -1 and the closed 9 are served by standard input and output; handle 5 is open
// and used as named. The last case is the only refusal: 9 is closed, and there is no line on
// standard input and output either.
INSTANTIATE_TEST_SUITE_P(
    Handles, Door32Handles,
    ::testing::Values(LineCase{{"HandleZeroIsStandardIo"}, 0, host::Line::kSocket, 0, true},
                      LineCase{{"HandleOneOnAPty"}, 1, host::Line::kPty, 0, true},
                      LineCase{{"NoHandle"}, -1, host::Line::kSocket, 0, true},
                      LineCase{{"APtyAtDescriptorFive"}, 5, host::Line::kPty, 5, true},
                      LineCase{
                          {"AClosedHandleFallsBackToStandardIo"}, 9, host::Line::kSocket, 0, true},
                      LineCase{{"AClosedHandleWithoutStandardIo"}, 9, host::Line::kNone, 0, false}),
    host::CaseName());

TEST(Door32File, LowerCaseNameAndWwivSeconds) {
  Door door;
  SetUpDoor(door);
  std::vector<std::string> lines = host::Door32Lines(2, 0, 1, "600");
  lines[3] = "WWIV 5.7.2";
  // Lower case and bare LF ends, as on a Linux host: the door must find the name in this spelling
  // too and split lines without a CR.
  HandOver(door, "door32.sys", host::TextFile(lines, "\n"));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 10 minutes left!")) << door.Describe();
  door.Send("5\r1a");  // a bet, then the abort that gives it back
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  QuitAndEnd(door);
  // This host reads no file back, so none may be left for it, and its own drop file keeps its
  // bytes.
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  EXPECT_EQ(door.DropFile("door32.sys"), host::TextFile(lines, "\n"));
}

// --- The minutes back ------------------------------------------------------

// DOOR.SYS after the visit: lines 18, 19 and 42 settled, every other byte
// as the host wrote it (LF ends, as a Linux host writes them).
std::string SettledDoorSys(std::vector<std::string> lines, int balance, int minute_bank) {
  lines[17] = std::to_string(balance * 60);
  lines[18] = std::to_string(balance);
  lines[41] = std::to_string(minute_bank);
  return host::TextFile(lines, "\n");
}

TEST(DoorSysMinutes, AWinReachesTheMinuteBankAndTheBalance) {
  Door door;
  Board board;
  // 31 for both ratios lets one winning race outweigh many one-minute losses, so that WinSome can
  // end ahead within its 40 races.
  board.win_ratio = "31";
  board.second_ratio = "31";
  SetUpDoor(door, board);
  const std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
  HandOver(door, "DOOR.SYS", host::TextFile(lines, "\n"));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  const int net = WinSome(door);
  QuitAndEnd(door);
  // The gain goes to both places: with a net of 30, 60 minutes become 90 and a minute bank of 25
  // becomes 55. MODUSER.DAT must not appear, or a host reading both files could count the gain
  // twice.
  EXPECT_EQ(door.DropFile("DOOR.SYS"), SettledDoorSys(lines, 60 + net, 25 + net));
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
}

// The BBS takes a loss back only from the minute bank, which never goes
// below nothing: a bet is bounded by what the bank can still pay, the
// refusal says so, and a loss is charged in full.
TEST(DoorSysMinutes, BetsStayWithinWhatTheMinuteBankCanPay) {
  Door door;
  Board board;
  board.win_ratio = "0";  // whatever the dog does, the bet is gone
  board.second_ratio = "0";
  SetUpDoor(door, board);
  // 60 minutes left but 5 in the bank, so that the two limits can be told apart by their messages.
  const std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 5);
  HandOver(door, "DOOR.SYS", host::TextFile(lines, "\n"));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 60 minutes left!")) << door.Describe();
  // 61 is above both limits, and the answer is the one about time; 6 is within the 60 minutes but
  // above the bank, and gets the one about the bank. 5 is the largest bet taken.
  door.Send("61\r");
  ASSERT_TRUE(door.WaitForCaller("Sorry, you do not have that much time!")) << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  door.Send("6\r");
  ASSERT_TRUE(door.WaitForCaller("Sorry, your BBS time bank holds only 5 minutes!"))
      << door.Describe();
  // The 47 characters stand centred on an 80-column row: (80 - 47) / 2 gives 16 whole blanks, so
  // the text starts at column 17. The 50 characters of the later refusal start at column 16 by the
  // same sum.
  EXPECT_EQ(door.caller.Cells(16, 17, 47), "Sorry, your BBS time bank holds only 5 minutes!")
      << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  door.Send("5\r");
  ASSERT_TRUE(door.WaitForCaller("race from [1,2,3,4,5]?")) << door.Describe();
  door.Send("2 ");
  // The race runs at its own pace, so its end gets a wait of up to 30 seconds.
  ASSERT_TRUE(door.WaitForCaller(host::scripts::kOutcomePrompt, 30000)) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  // The loss has brought the bank to 5 - 5 = 0, so this time the bet is refused before an amount
  // is asked for, with 55 minutes still left to play.
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("Sorry, your BBS time bank holds no minutes to bet!"))
      << door.Describe();
  EXPECT_EQ(door.caller.Cells(16, 16, 50), "Sorry, your BBS time bank holds no minutes to bet!")
      << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  QuitAndEnd(door);
  // The balance falls by the 5 lost, from 60 to 55, and the bank from 5 to 0.
  EXPECT_EQ(door.DropFile("DOOR.SYS"), SettledDoorSys(lines, 55, 0));
  const std::string log = door.DoorFile("ZARVO.LOG");
  const std::string path = door.drop_directory() + "/DOOR.SYS";
  EXPECT_NE(log.find("race: bet 5 on gate 2, Rex "), std::string::npos) << log;
  EXPECT_NE(log.find("55 minutes left (-5) written back to " + path), std::string::npos) << log;
  // The whole loss of 5 fits the bank, so nothing may be logged as not taken.
  EXPECT_EQ(log.find("could not take"), std::string::npos) << log;
}

TEST(DoorSysMinutes, AnEmptyMinuteBankTakesNoBetAndTheVisitGoesOn) {
  Door door;
  SetUpDoor(door);
  // Time left and an empty bank: 60 minutes to play with, none to stake. The default ratios will
  // do, as no race is run.
  const std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 0);
  HandOver(door, "DOOR.SYS", host::TextFile(lines, "\n"));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("Sorry, your BBS time bank holds no minutes to bet!"))
      << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  // The refusal must come in place of the question, not after an amount has been typed.
  EXPECT_FALSE(door.caller.Contains("How much time do you wish to bet?")) << door.Describe();
  // Another screen opened from the menu shows that the refusal did not end the visit.
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("Original Time : 60 Minutes")) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  QuitAndEnd(door);
  // Nothing was bet, so the balance of 60 and the empty bank come back as they were.
  EXPECT_EQ(door.DropFile("DOOR.SYS"), SettledDoorSys(lines, 60, 0));
}

// `minutes_left` is 60 for the cases that play and 3 for the refusal, below the door's minimum of
// five. kLoseThenHangUp differs from kLose only in how the visit ends, so both must settle the
// same net.
struct StakeCase : host::Labelled {
  int minutes_left;
  enum class Play { kLose, kWin, kLoseThenHangUp, kRefused } play;
};

class LauncherStake : public ::testing::TestWithParam<StakeCase> {};

// The Synchronet launcher leaves an empty ZVSTAKE.DAT beside the DOOR.SYS
// and settles the session itself: the caller stakes his time left whatever
// his bank holds, the visit's net minutes go into ZVSTAKE.DAT, and DOOR.SYS
// is left as Synchronet wrote it.
TEST_P(LauncherStake, TheTimeLeftIsStakedAndTheNetGoesToTheLauncher) {
  const StakeCase& test = GetParam();
  Door door;
  Board board;
  const bool win = test.play == StakeCase::Play::kWin;
  // One value for both ratios: 31 so that WinSome can gain, 0 so that a race with a bet of 40
  // surely costs 40.
  board.win_ratio = win ? "31" : "0";
  board.second_ratio = board.win_ratio;
  SetUpDoor(door, board);
  // The bank holds 0, which without ZVSTAKE.DAT gets a bet refused; a bet that is taken here
  // therefore shows that the launcher's file changed the rule.
  const std::vector<std::string> lines = host::DoorSysLines(1, 1, test.minutes_left, 0);
  HandOver(door, "DOOR.SYS", host::TextFile(lines, "\n"));
  door.WriteDropFile("ZVSTAKE.DAT", "");
  door.Start();
  // Stays empty for the refusal: the launcher's file must then be found as it was left, without a
  // line.
  std::string net = "";
  if (test.play == StakeCase::Play::kRefused) {
    ASSERT_TRUE(door.WaitForCaller(host::scripts::kAnyKey)) << door.Describe();
    door.Send("k");
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  } else {
    ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
    door.Send("p");
    ASSERT_TRUE(door.WaitForCaller("You currently have 60 minutes left!")) << door.Describe();
    door.Send("\r");  // no bet: the bet box asks again
    if (win) {
      // The aborted bet is given back, so the net comes from WinSome's races alone. It also closes
      // the bet box, as the races start from the menu.
      door.Send("1\r1a");
      ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
      net = std::to_string(WinSome(door)) + "\r\n";
    } else {
      door.Send("40\r1a");  // a bet above the empty bank is taken
      ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
      PlayRace(door, 40);
      net = "-40\r\n";
    }
    if (test.play == StakeCase::Play::kLoseThenHangUp) {
      // PlayRace returns at the menu, so the race is over when the line drops; the -40 must be
      // saved all the same.
      door.HangUp();
      ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    } else {
      QuitAndEnd(door);
    }
  }
  EXPECT_EQ(door.DropFile("ZVSTAKE.DAT"), net);
  // The session is settled through ZVSTAKE.DAT, so DOOR.SYS keeps its bytes, minute bank included;
  // a loss written to both could be charged twice.
  EXPECT_EQ(door.DropFile("DOOR.SYS"), host::TextFile(lines, "\n"));
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_EQ(log.find("time bank"), std::string::npos) << log;
  // The refused visit has no net to write, so the log is not asked for a line about it.
  if (!net.empty()) {
    EXPECT_NE(log.find("written back to " + door.drop_directory() + "/ZVSTAKE.DAT"),
              std::string::npos)
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Synchronet, LauncherStake,
    ::testing::Values(StakeCase{{"Loss"}, 60, StakeCase::Play::kLose},
                      StakeCase{{"Win"}, 60, StakeCase::Play::kWin},
                      StakeCase{{"LossThenHangUp"}, 60, StakeCase::Play::kLoseThenHangUp},
                      StakeCase{{"RefusedAtTheStart"}, 3, StakeCase::Play::kRefused}),
    host::CaseName());

struct ShortFormCase : host::Labelled {
  size_t padded_to;  // lines in all, those after 31 empty
};

class ThirtyOneLines : public ::testing::TestWithParam<ShortFormCase> {};

// The first DOOR.SYS form, as written and as Synchronet pads it with empty
// lines to 52: no alias, no minute bank, the loss in lines 18 and 19.
TEST_P(ThirtyOneLines, HaveNoMinuteBank) {
  Door door;
  Board board;
  board.win_ratio = "0";
  board.second_ratio = "0";
  SetUpDoor(door, board);
  std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
  lines.resize(31);
  lines.resize(GetParam().padded_to);
  HandOver(door, "door.sys", host::TextFile(lines));
  door.Start();
  // No alias line: the caller is known by his name.
  ASSERT_TRUE(host::ReachMenu(door, "Fido")) << door.Describe();
  EXPECT_TRUE(door.WaitForSysop("User : Ann Real")) << door.Describe();
  PlayRace(door, 5);
  QuitAndEnd(door);
  lines[17] = "3300";
  lines[18] = "55";
  EXPECT_EQ(door.DropFile("door.sys"), host::TextFile(lines));
  EXPECT_EQ(door.DoorFile("ZARVO.LOG").find("minute bank"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DoorSysMinutes, ThirtyOneLines,
                         ::testing::Values(ShortFormCase{{"AsWritten"}, 31},
                                           ShortFormCase{{"PaddedToFiftyTwo"}, 52}),
                         host::CaseName());

TEST(DoorSysMinutes, ADoorSysGoneAtTheEndIsAFileErrorThatSavesNothing) {
  Door door;
  SetUpDoor(door);
  HandOver(door, "DOOR.SYS", host::TextFile(host::DoorSysLines(1, 1, 60, 25)));
  StartOptions options;
  // Without a sysop's screen the error goes to standard error, where the text is looked for below.
  options.sysop = host::Sysop::kNone;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  // Removed after the menu is reached, so the door has already read the file and meets the loss
  // when it settles the minutes. QuitAndEnd cannot be used, since it expects exit code 0.
  door.RemoveDropFile("DOOR.SYS");
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 2) << door.Describe();
  EXPECT_NE(door.error_output.find("file error 2 (file not found) on " + door.drop_directory() +
                                   "/DOOR.SYS"),
            std::string::npos)
      << door.error_output;
  // The error ends the run before the races left are saved.
  EXPECT_FALSE(door.DoorFileExists("ZARVO.LFT"));
}

struct ModUserCase : host::Labelled {
  bool win;
};

class ModUserMinutes : public ::testing::TestWithParam<ModUserCase> {};

TEST_P(ModUserMinutes, NineLinesWithTheNetMinutes) {
  Door door;
  Board board;
  board.win_ratio = GetParam().win ? "31" : "0";
  board.second_ratio = board.win_ratio;
  SetUpDoor(door, board);
  HandOver(door, "DOOR32.SYS", host::TextFile(host::Door32Lines(2, 0)));
  // The old bytes must be gone afterwards: a door that appended, or left the longer text standing
  // behind its own, would fail the whole-file comparison.
  door.WriteDropFile("MODUSER.DAT", "left over from another door\r\n");
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  // The loss is known beforehand, as a ratio of 0 pays nothing on a bet of 5; a gain depends on
  // the races and is taken from WinSome.
  int net = -5;
  if (GetParam().win) {
    net = WinSome(door);
  } else {
    PlayRace(door, 5);
  }
  QuitAndEnd(door);
  EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(net));
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("written back to " + door.drop_directory() + "/MODUSER.DAT"),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(AfterTheVisit, ModUserMinutes,
                         ::testing::Values(ModUserCase{{"Win"}, true},
                                           ModUserCase{{"Loss"}, false}),
                         host::CaseName());

struct ReadingNothingCase : host::Labelled {
  std::vector<std::string> door32;
  const char* host;  // as the log names it
};

class HostsReadingNothing : public ::testing::TestWithParam<ReadingNothingCase> {};

// A DOOR32.SYS host known to read no drop file back gets no MODUSER.DAT, and
// the log says why its minutes are not returned.
TEST_P(HostsReadingNothing, GetNoModUserDat) {
  Door door;
  Board board;
  // A lost race leaves a net of -5, so there is something to return; a visit without a race would
  // prove little about why nothing is written.
  board.win_ratio = "0";
  board.second_ratio = "0";
  SetUpDoor(door, board);
  HandOver(door, "DOOR32.SYS", host::TextFile(GetParam().door32));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  PlayRace(door, 5);
  QuitAndEnd(door);
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(std::string("minutes not returned: not read back by ") + GetParam().host),
            std::string::npos)
      << log;
  // The reason stands in place of the usual message, not beside it.
  EXPECT_EQ(log.find("written back"), std::string::npos) << log;
}

std::vector<std::string> Door32Naming(std::string host_line, const std::string& time_left = "60") {
  std::vector<std::string> lines = host::Door32Lines(2, -1, 1, time_left);
  lines[3] = std::move(host_line);
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Door32, HostsReadingNothing,
    ::testing::Values(
        // WWIV gives the time left in seconds.
        ReadingNothingCase{{"WwivOnLineFour"}, Door32Naming("WWIV 5.9.0", "3600"), "WWIV 5.9.0"},
        ReadingNothingCase{
            {"EnigmaOnLineFour"}, Door32Naming("ENiGMA\xab v0.5.0"), "ENiGMA\xc2\xbd v0.5.0"},
        // ENiGMA½ 0.5 writes its board's name on line 4, comm type 2 with no
        // handle, and always 546 minutes.
        ReadingNothingCase{
            {"EnigmasOwnForm"}, host::Door32Lines(2, -1, 1, "546"), "ENiGMA\xc2\xbd"}),
    host::CaseName());

TEST(ModUserFile, OneThatCannotBeWrittenStopsNoOtherSave) {
  Door door;
  SetUpDoor(door);
  HandOver(door, "DOOR32.SYS", host::TextFile(host::Door32Lines(2, 0)));
  // A directory under that name makes the write fail whoever runs the test; a read-only file would
  // not stop the superuser.
  std::filesystem::create_directory(door.drop_directory() + "/MODUSER.DAT");
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  // QuitAndEnd expects exit code 0: this failure is a warning, and the races left are saved after
  // all. A DOOR.SYS missing at the end stops the door with code 2 instead.
  QuitAndEnd(door);
  EXPECT_NE(door.error_output.find("Zarvo Warning: file error 5 (file access denied) on " +
                                   door.drop_directory() + "/MODUSER.DAT"),
            std::string::npos)
      << door.error_output;
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 999));
  const std::string log = door.DoorFile("ZARVO.LOG");
  // With the one file that could carry the minutes blocked, the log has to say that the host gets
  // none.
  EXPECT_NE(log.find("minutes not returned: no file the host reads"), std::string::npos) << log;
}

// --- Hosts that write comm type 0 for remote callers -------------------------

// WWIV's DOOR32.SYS: comm type 0 for every caller, the caller's socket on
// line 2, its own name on line 4 and the time left in seconds on line 9.
std::vector<std::string> WwivDoor32(int handle) {
  // 60 * 60 - 1 = 3599 seconds are 59 whole minutes and 59 seconds. The door drops the rest, so
  // the tests can tell seconds from minutes and rounding down from rounding up.
  std::vector<std::string> lines = host::Door32Lines(0, handle, 1, std::to_string(60 * 60 - 1));
  lines[2] = "115200";
  lines[3] = "WWIV 5.9.0";
  return lines;
}

// `handle` and `line_descriptor` agree in the first case alone; in the other two the door has to
// turn to standard input and output.
struct RemoteCase : host::Labelled {
  int handle;
  host::Line line;
  int line_descriptor;
};

class RemoteCallers : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteCallers, PlayOnTheirLineWithRemote) {
  const RemoteCase& test = GetParam();
  Door door;
  Board board;
  board.win_ratio = "0";
  board.second_ratio = "0";
  SetUpDoor(door, board);
  HandOver(door, "door32.sys", host::TextFile(WwivDoor32(test.handle), "\n"));
  StartOptions options;
  options.line = test.line;
  options.line_descriptor = test.line_descriptor;
  options.sysop = host::Sysop::kNone;
  // The file says comm type 0, which means local. This argument makes the visit a remote one on
  // the caller's line; for the same host's file without it, LocalWithoutATerminal expects exit
  // code 66.
  options.extra_arguments = {"--remote"};
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 59 minutes left!")) << door.Describe();
  // An aborted bet closes the box opened to read the balance and brings the visit back to the
  // menu.
  door.Send("5\r1a");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  PlayRace(door, 5);
  QuitAndEnd(door);
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("visit start: Ann Caller, 59 minutes left, COM1 at 115200 baud, drop files " +
                     door.drop_directory() + "/door32.sys\n"),
            std::string::npos)
      << log;
  // WWIV reads nothing back: no MODUSER.DAT is left for it.
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  EXPECT_NE(log.find("minutes not returned: not read back by WWIV 5.9.0"), std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Wwiv, RemoteCallers,
    ::testing::Values(RemoteCase{{"TheSocketOnLineTwo"}, 5, host::Line::kSocket, 5},
                      RemoteCase{{"NoHandleStandardIo"}, -1, host::Line::kSocket, 0},
                      RemoteCase{{"AClosedHandleStandardIoOnAPty"}, 9, host::Line::kPty, 0}),
    host::CaseName());

// `bytes` goes into `file` as it is. `term` is the TERM the door is started with, and `why` the
// middle of the expected message, without its full stop.
struct UnusableCase : host::Labelled {
  const char* file;  // a drop file that says local operation
  std::string bytes;
  host::Line line;
  std::string term;
  const char* why;
};

class LocalWithoutATerminal : public ::testing::TestWithParam<UnusableCase> {};

// A visit the drop file calls local, where no sysop's view can be drawn,
// stops at once saying why and what a host that means a remote caller needs.
TEST_P(LocalWithoutATerminal, StopsSayingWhyAndHow) {
  const UnusableCase& test = GetParam();
  Door door;
  // SetUpDoor is not called, so the absence of ZARVO.NAM further down shows that the door stopped
  // before creating one. DORINFO1.DEF is taken away and may be written again just below, while
  // EXITINFO.BBS stays as the harness made it, to be compared at the end.
  door.RemoveDropFile("DORINFO1.DEF");
  door.WriteDropFile(test.file, test.bytes);
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  StartOptions options;
  options.line = test.line;
  // Only a local line gets a sysop's terminal, so that the two DORINFO1.DEF cases fail over TERM
  // itself and the socket case over having no terminal at all.
  options.sysop = test.line == host::Line::kLocal ? host::Sysop::kTerminal : host::Sysop::kNone;
  options.term = test.term;
  door.Start(options);
  // Five seconds are plenty for a stop at start-up; a door that waited for a key or a caller would
  // run into the limit.
  ASSERT_EQ(door.WaitForExit(5000), 66) << door.Describe();
  // It names the drop file that made the visit local, and what in it.
  EXPECT_NE(
      door.error_output.find("Zarvo Error: " + door.drop_directory() + "/" + test.file + " ("),
      std::string::npos)
      << door.error_output;
  EXPECT_NE(door.error_output.find(") says local operation, but " + std::string(test.why) + "."),
            std::string::npos)
      << door.error_output;
  EXPECT_NE(door.error_output.find("run zarvo --remote"), std::string::npos) << door.error_output;
  // There may be a caller behind the line: not a byte of the error may reach it.
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM"));
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  EXPECT_NE(door.DoorFile("ZARVO.LOG").find("stopped at start-up, exit code 66"),
            std::string::npos);
}

// The three reasons are an empty TERM, a TERM unknown to the door, and a usable TERM with no
// terminal behind it. The last is a remote caller whose host writes comm type 0, which
// RemoteCallers plays with --remote.
INSTANTIATE_TEST_SUITE_P(Hosts, LocalWithoutATerminal,
                         ::testing::Values(UnusableCase{{"Com0WithoutTerm"},
                                                        "DORINFO1.DEF",
                                                        host::DorInfo(0, 1),
                                                        host::Line::kLocal,
                                                        "",
                                                        "TERM is not set"},
                                           UnusableCase{
                                               {"Com0WithAnUnknownTerm"},
                                               "DORINFO1.DEF",
                                               host::DorInfo(0, 1),
                                               host::Line::kLocal,
                                               "vt9999x",
                                               "TERM=vt9999x names no terminal type known here"},
                                           UnusableCase{{"WwivCommTypeZeroOnASocket"},
                                                        "DOOR32.SYS",
                                                        host::TextFile(WwivDoor32(-1)),
                                                        host::Line::kSocket,
                                                        "xterm-256color",
                                                        "there is no terminal to draw on"}),
                         host::CaseName());

// --- DORINFOn.DEF alone ------------------------------------------------------

TEST(DorInfoAlone, DorInfo2AsEnigmaWritesItOnAPty) {
  Door door;
  SetUpDoor(door);
  // Lines 7 and 8 both the user name, a bare rate, graphics 2, 546 minutes.
  const std::string dorinfo = host::TextFile({"The Barkmoor BBS", "Sam", "Sam", "COM1", "57600",
                                              "0", "ann", "ann", "", "2", "30", "546", "-1"});
  // This also removes DORINFO1.DEF, so the door has to find the file by another digit in its name.
  HandOver(door, "DORINFO2.DEF", dorinfo);
  StartOptions options;
  options.line = host::Line::kPty;
  options.sysop = host::Sysop::kLineIsTerminal;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door, "Fido")) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 546 minutes left!")) << door.Describe();
  door.Send("5\r1a");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  QuitAndEnd(door);
  // The caller is "ann", not "Ann Caller", so a third record is added after the two that stand,
  // and those keep their bytes. The aborted bet counts neither as a race in the record nor against
  // the 999 races left.
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape) +
                host::PlayerRecord("ann", "Fido", 0, 0));
  EXPECT_EQ(door.DropFile("DORINFO2.DEF"), dorinfo);
  EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(0));
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("ann", 999));
}

TEST(DorInfoAlone, DorInfo1WithoutExitInfoIsAVisitToo) {
  Door door;
  SetUpDoor(door);
  // Taking away EXITINFO.BBS alone leaves the harness's own DORINFO1.DEF as the single drop file.
  door.RemoveDropFile("EXITINFO.BBS");
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  QuitAndEnd(door);
  // DORINFO1.DEF is left as written, and MODUSER.DAT takes the minutes. The races left stand under
  // the name as the drop file spells it, in capitals.
  EXPECT_EQ(door.DropFile("DORINFO1.DEF"), host::DorInfo(1, 1));
  EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(0));
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("ANN CALLER", 999));
}

// --- The drop file of this visit ---------------------------------------------

// The file's time set `seconds` back from now, as a host that wrote it then
// left it.
void WrittenAgo(Door& door, const std::string& name, int seconds) {
  // Call it after the file is written, since a write sets the time to now again. A negative
  // `seconds` dates the file ahead of the clock: -86400 is this time tomorrow.
  const std::string path = door.drop_directory() + "/" + name;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// Bob's DOOR32.SYS or DOOR.SYS, left by another door's visit.
std::string BobsDoor32() {
  // Bob's values differ from Ann's: 546 minutes against 60, and both his names. If the wrong file
  // were taken, the sysop's screen and the log would show it.
  std::vector<std::string> lines = host::Door32Lines(2, 0, 1, "546");
  lines[5] = "Robert Stale";
  lines[6] = "Bob Stale";
  return host::TextFile(lines);
}
std::string BobsDoorSys() {
  // The bank of 99 and the 546 minutes are far from Ann's 25 and 60, so minutes settled from the
  // wrong file would not pass either.
  std::vector<std::string> lines = host::DoorSysLines(1, 1, 546, 99);
  lines[9] = "Robert Stale";
  lines[35] = "Bob Stale";
  return host::TextFile(lines);
}

struct NewestCase : host::Labelled {
  // Kept in the order in which the log lists files passed over, with EXITINFO.BBS right after its
  // DORINFO1.DEF; the test builds the expected text by walking this list.
  std::vector<std::pair<std::string, int>> ages;  // a drop file and its age in seconds
  const char* taken;                              // the file Ann's visit is read from
  const char* argument;                           // a drop file named; nullptr for the directory
};

class NewestDropFile : public ::testing::TestWithParam<NewestCase> {};

// The caller is whoever the file written last (or named) says; the others
// are left as they are and named in the log as passed over.
TEST_P(NewestDropFile, IsTheVisitsAndTheOthersArePassedOver) {
  const NewestCase& test = GetParam();
  Door door;
  Board board;
  board.win_ratio = "0";  // whatever the dog does, the bet is gone
  board.second_ratio = "0";
  SetUpDoor(door, board);
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
  const std::string ann_door_sys = host::TextFile(host::DoorSysLines(1, 1, 60, 25));
  const std::string ann_door32 = host::TextFile(host::Door32Lines(2, 0));
  std::map<std::string, std::string> written;
  for (const auto& [name, age] : test.ages) {
    // EXITINFO.BBS counts as Ann's when its partner DORINFO1.DEF is the file taken, since the two
    // are read as one. Of a stale pair, it alone carries Bob's name: DORINFO1.DEF has the same
    // bytes in both cases.
    const bool ann =
        name == test.taken || (std::string(test.taken) == "DORINFO1.DEF" && name == "EXITINFO.BBS");
    if (name == "DOOR.SYS") written[name] = ann ? ann_door_sys : BobsDoorSys();
    if (name == "DOOR32.SYS") written[name] = ann ? ann_door32 : BobsDoor32();
    if (name == "DORINFO1.DEF") written[name] = host::DorInfo(1, 1);
    if (name == "EXITINFO.BBS") {
      host::Caller bob;
      bob.name = "Bob Stale";
      written[name] = host::ExitInfo(ann ? host::Caller{} : bob);
    }
    // The bytes stay in `written`, to be compared at the end with the files passed over; the age
    // is set last.
    door.WriteDropFile(name, written[name]);
    WrittenAgo(door, name, age);
  }
  StartOptions options;
  if (test.argument != nullptr) {
    // The harness would otherwise pass its own drop argument; here the named file is the argument
    // instead.
    options.drop_argument = false;
    options.extra_arguments = {door.drop_directory() + "/" + test.argument};
  }
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  EXPECT_TRUE(door.WaitForSysop("User : Ann Caller")) << door.Describe();
  // The ratios of 0 make this race cost exactly 5, on which the sums below rest.
  PlayRace(door, 5);
  QuitAndEnd(door, std::string(test.taken) == "DORINFO1.DEF" ? "RemoteAccess" : "The Barkmoor BBS");
  const std::string log = door.DoorFile("ZARVO.LOG");
  const std::string drop = door.drop_directory() + "/";
  // The log names both files of the pair, joined by "and", though only one of them is in `taken`.
  const std::string taken = std::string(test.taken) == "DORINFO1.DEF"
                                ? drop + "DORINFO1.DEF and " + drop + "EXITINFO.BBS"
                                : drop + test.taken;
  EXPECT_NE(log.find("visit start: Ann Caller, 60 minutes left, COM1 at 38400 baud, drop files " +
                     taken + "\n"),
            std::string::npos)
      << log;
  std::string passed_over;
  for (const auto& [name, age] : test.ages) {
    if (name == test.taken || (std::string(test.taken) == "DORINFO1.DEF" && name == "EXITINFO.BBS"))
      continue;
    EXPECT_EQ(door.DropFile(name), written[name]) << name;  // another door's file is left alone
    // A separator goes in front of each name but the first: " and " before EXITINFO.BBS, which
    // follows its partner, and a comma otherwise. The stale pair gives "DORINFO1.DEF and
    // EXITINFO.BBS", both with the directory in front.
    passed_over += (passed_over.empty()      ? ""
                    : name == "EXITINFO.BBS" ? " and "
                                             : ", ") +
                   drop + name;
  }
  // With a file named on the command line the log must not speak of others passed over, though
  // they lie in the same directory.
  if (test.argument == nullptr && !passed_over.empty()) {
    EXPECT_NE(log.find("other drop files passed over: " + passed_over + "\n"), std::string::npos)
        << log;
  } else {
    EXPECT_EQ(log.find("passed over"), std::string::npos) << log;
  }
  // Ann's lost race reached the file her host reads.
  const std::string kind = test.taken;
  // Only a DOOR32.SYS visit leaves MODUSER.DAT here; the other two kinds settle in the files they
  // came from.
  EXPECT_EQ(std::filesystem::exists(drop + "MODUSER.DAT"), kind == "DOOR32.SYS");
  if (kind == "DOOR32.SYS") {
    EXPECT_EQ(door.DropFile("MODUSER.DAT"), ModUser(-5));
  }
  if (kind == "DOOR.SYS") {
    // A loss of 5: 60 minutes become 55, or 3300 seconds, and the bank of 25 becomes 20.
    std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
    lines[17] = "3300";
    lines[18] = "55";
    lines[41] = "20";
    EXPECT_EQ(door.DropFile("DOOR.SYS"), host::TextFile(lines));
  }
  if (kind == "DORINFO1.DEF") {
    // The word at 435 is the minutes left, 60 - 5 = 55. The one at 387 goes up by the loss, as
    // HostMinutesBack shows with 30 becoming 35.
    EXPECT_EQ(host::Word(door.DropFile("EXITINFO.BBS"), 435), 55);
    EXPECT_EQ(host::Word(door.DropFile("EXITINFO.BBS"), 387), 20);
  }
}

// The pair is dated by DORINFO1.DEF: its 10 seconds beat the 50 of DOOR32.SYS although
// EXITINFO.BBS is 100 seconds old. At equal ages, 30 and 30, DOOR32.SYS goes before DOOR.SYS. A
// named file is taken whatever its age, even an hour old beside one written now.
INSTANTIATE_TEST_SUITE_P(
    Hosts, NewestDropFile,
    ::testing::Values(NewestCase{{"StaleDoor32BesideAFreshDoorSys"},
                                 {{"DOOR32.SYS", 3600}, {"DOOR.SYS", 0}},
                                 "DOOR.SYS",
                                 nullptr},
                      NewestCase{{"StaleDoorSysBesideAFreshDoor32"},
                                 {{"DOOR.SYS", 600}, {"DOOR32.SYS", 1}},
                                 "DOOR32.SYS",
                                 nullptr},
                      NewestCase{{"AStalePairBesideAFreshDoorSys"},
                                 {{"DORINFO1.DEF", 90}, {"EXITINFO.BBS", 5}, {"DOOR.SYS", 2}},
                                 "DOOR.SYS",
                                 nullptr},
                      NewestCase{{"ThePairByItsDorInfo"},
                                 {{"DOOR32.SYS", 50}, {"DORINFO1.DEF", 10}, {"EXITINFO.BBS", 100}},
                                 "DORINFO1.DEF",
                                 nullptr},
                      NewestCase{{"WrittenTogetherDoor32BeforeDoorSys"},
                                 {{"DOOR.SYS", 30}, {"DOOR32.SYS", 30}},
                                 "DOOR32.SYS",
                                 nullptr},
                      NewestCase{{"TheNamedFileOverANewerOne"},
                                 {{"DOOR.SYS", 3600}, {"DOOR32.SYS", 0}},
                                 "DOOR.SYS",
                                 "DOOR.SYS"},
                      NewestCase{{"ANamedDorInfo1PairsWithItsExitInfo"},
                                 {{"DOOR32.SYS", 0}, {"DORINFO1.DEF", 60}, {"EXITINFO.BBS", 60}},
                                 "DORINFO1.DEF",
                                 "DORINFO1.DEF"}),
    host::CaseName());

// DOOR.SYS as Synchronet writes it: its user name on line 10, the chat
// handle it cuts to 8 characters on line 36, 999 on line 46.
std::string SynchronetDoorSys(const std::string& name, int node) {
  std::vector<std::string> lines = host::DoorSysLines(1, node, 60, 25);
  lines[9] = name;
  lines[35] = name.substr(0, 8);
  lines[45] = "999";
  return host::TextFile(lines);
}

// Two callers whose handles are both "Ann Call" are two players: Ann
// Callahan gets no dog of Ann Caller's, and is not refused while Ann Caller
// is in the door.
TEST(SynchronetDoorSys, TwoCallersOfOneHandleAreTwoPlayers) {
  Door ann;
  SetUpDoor(ann);
  // Written over what SetUpDoor left: 14 races and 6 wins, which a mix-up of the two callers would
  // carry into the wrong record.
  ann.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                     host::PlayerRecord("Ann Caller", "Rex", 14, 6, kRexShape));
  HandOver(ann, "DOOR.SYS", SynchronetDoorSys("Ann Caller", 1));
  ann.Start();
  ASSERT_TRUE(host::ReachMenu(ann)) << ann.Describe();
  EXPECT_TRUE(ann.WaitForSysop("User : Ann Caller")) << ann.Describe();

  // The second door runs in the first one's directory, so the two share ZARVO.NAM, the log and the
  // callers' locks, while each has a drop directory of its own.
  Door callahan(ann.door_directory());
  HandOver(callahan, "DOOR.SYS", SynchronetDoorSys("Ann Callahan", 2));
  callahan.Start();
  ASSERT_TRUE(host::ReachMenu(callahan, "Fido")) << callahan.Describe();
  EXPECT_TRUE(callahan.WaitForSysop("User : Ann Callahan")) << callahan.Describe();
  EXPECT_FALSE(callahan.caller.Contains("already in the Zarvo door")) << callahan.Describe();
  // She leaves while Ann is still at the menu, so her whole visit lies inside Ann's, and a lock
  // named after the shared handle would have refused her.
  QuitAndEnd(callahan);
  QuitAndEnd(ann);

  EXPECT_EQ(ann.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 14, 6, kRexShape) +
                host::PlayerRecord("Ann Callahan", "Fido", 0, 0));
  const std::string log = ann.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("visit start: Ann Callahan, 60 minutes left"), std::string::npos) << log;
  // The comma catches a visit logged under the cut handle; in the full names another letter stands
  // there.
  EXPECT_EQ(log.find("Ann Call,"), std::string::npos) << log;
}

struct StaleSpellingCase : host::Labelled {
  const char* stale;  // the old caller's file
  int stale_age;      // its age in seconds; negative: dated ahead of the clock
  const char* fresh;  // Ann's, written by her host just now
  const char* told;   // how the log names the stale one passed over
};

class StaleSpelling : public ::testing::TestWithParam<StaleSpellingCase> {};

// An old caller's file in another spelling, or one dated in the future, takes
// no part: Ann plays with her own minutes and her loss reaches her file alone.
TEST_P(StaleSpelling, LosesToTheHostsFreshFile) {
  const StaleSpellingCase& test = GetParam();
  Door door;
  Board board;
  board.win_ratio = "0";
  board.second_ratio = "0";
  SetUpDoor(door, board);
  // 999 minutes and an empty bank: taken by mistake, this file would show the wrong balance and
  // have the bet refused.
  std::vector<std::string> old_lines = host::DoorSysLines(1, 1, 999, 0);
  old_lines[9] = "Old Caller";
  old_lines[35] = "Old Caller";
  const std::string old_file = host::TextFile(old_lines);
  // The stale file is written, then dated; the fresh one is written after it and keeps the present
  // time. Both lie in the directory together, in one case as DOOR.SYS and door.sys, which needs a
  // file system that tells case apart.
  HandOver(door, test.stale, old_file);
  WrittenAgo(door, test.stale, test.stale_age);
  door.WriteDropFile(test.fresh, host::TextFile(host::DoorSysLines(1, 1, 60, 25)));
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  EXPECT_TRUE(door.WaitForSysop("User : Ann Caller")) << door.Describe();
  PlayRace(door, 5);
  QuitAndEnd(door);
  const std::string drop = door.drop_directory() + "/";
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("visit start: Ann Caller, 60 minutes left, COM1 at 38400 baud, drop files " +
                     drop + test.fresh + "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("other drop files passed over: " + drop + test.told + "\n"), std::string::npos)
      << log;
  // The loss of 5 reaches the fresh file alone, as 55 minutes, 3300 seconds and a bank of 20; the
  // old caller's stays byte for byte.
  EXPECT_EQ(door.DropFile(test.stale), old_file);
  std::vector<std::string> settled = host::DoorSysLines(1, 1, 60, 25);
  settled[17] = "3300";
  settled[18] = "55";
  settled[41] = "20";
  EXPECT_EQ(door.DropFile(test.fresh), host::TextFile(settled));
}

// 5 * 365 * 86400 is 157,680,000 seconds, well within an int. A file dated a day ahead is the
// newest by its time, so plain sorting by date would take it; it has to be passed over, and the
// log says why.
INSTANTIATE_TEST_SUITE_P(
    Hosts, StaleSpelling,
    ::testing::Values(
        // 2020 beside today's
        StaleSpellingCase{
            {"UpperCaseFrom2020"}, "DOOR.SYS", 5 * 365 * 86400, "door.sys", "DOOR.SYS"},
        StaleSpellingCase{{"DatedADayAhead"},
                          "DOOR32.SYS",
                          -86400,
                          "DOOR.SYS",
                          "DOOR32.SYS (dated in the future)"}),
    host::CaseName());

TEST(NamedDropFile, ThatIsNotThereIsNotFoundAndNothingElseIsTaken) {
  Door door;
  SetUpDoor(door);
  // A good DOOR32.SYS lies beside the missing file. It must not be taken in its place: a sysop who
  // names a file gets that one or an error.
  door.WriteDropFile("DOOR32.SYS", host::TextFile(host::Door32Lines(2, 0)));
  StartOptions options;
  options.drop_argument = false;
  options.extra_arguments = {door.drop_directory() + "/DOOR.SYS"};
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), common::kExitFileMissing) << door.Describe();
  EXPECT_TRUE(
      door.sysop.Contains("■ Zarvo Error: " + door.drop_directory() + "/DOOR.SYS not found!"))
      << door.Describe();
  // The file named was the only one looked for.
  EXPECT_FALSE(door.sysop.Contains("Also looked for")) << door.Describe();
  // The caller's line stays silent, as the error is for the sysop.
  EXPECT_TRUE(door.line_bytes.empty());
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
}

// --- Clamped and bad values ------------------------------------------------

struct ClampCase : host::Labelled {
  // Text, so that a number too long for an integer can be put in the file.
  const char* minutes_left;
  // What the door plays with after holding the value to the range 0 to 1440.
  int held;
};

class ClampedMinutes : public ::testing::TestWithParam<ClampCase> {};

// The caller plays with no more than a day and no less than nothing; a
// visit that wins and loses nothing, or is refused, leaves the host's file
// as it wrote it.
TEST_P(ClampedMinutes, NeverAHugeBalanceAndTheHostsValueKept) {
  const ClampCase& test = GetParam();
  Door door;
  SetUpDoor(door);
  std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
  lines[18] = test.minutes_left;
  HandOver(door, "DOOR.SYS", host::TextFile(lines));
  door.Start();
  // Below five minutes the door refuses the visit, so there is no menu to reach. It is sent a key
  // after its message, then ends with exit code 0.
  if (test.held < 5) {
    ASSERT_TRUE(door.WaitForCaller("Sorry, you must have a minimum of five minutes left"))
        << door.Describe();
    door.Send(" ");
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    const std::string log = door.DoorFile("ZARVO.LOG");
    EXPECT_NE(log.find("visit end: quit, minutes not returned: refused at the start"),
              std::string::npos)
        << log;
  } else {
    ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
    door.Send("p");
    ASSERT_TRUE(
        door.WaitForCaller("You currently have " + std::to_string(test.held) + " minutes left!"))
        << door.Describe();
    door.Send("5\r1a");  // a bet, then the abort that gives it back
    ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
    QuitAndEnd(door);
  }
  // Compared with the host's own text: "99999" must not come back as 1440, nor "-5" as 0.
  EXPECT_EQ(door.DropFile("DOOR.SYS"), host::TextFile(lines));
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
}

// 1440 is 24 * 60, a day in minutes. The last value has 21 digits, more than a 64-bit integer
// holds, and must be held to the same bound rather than wrap round or stop the visit.
INSTANTIATE_TEST_SUITE_P(MinutesLeft, ClampedMinutes,
                         ::testing::Values(ClampCase{{"ADayAtMost"}, "99999", 1440},
                                           ClampCase{{"NoneBelowNothing"}, "-5", 0},
                                           ClampCase{
                                               {"AbsurdlyLong"}, "123456789012345678901", 1440}),
                         host::CaseName());

struct HostMinutesCase : host::Labelled {
  const char* file;  // DOOR.SYS or EXITINFO.BBS
  int16_t minutes_left;
  int shown;         // what the caller plays with
  int minutes_back;  // what the host reads back after a loss of 5
};

class HostMinutesBack : public ::testing::TestWithParam<HostMinutesCase> {};

// The host's own value comes back changed by exactly the loss, whatever the
// door held it to for play.
TEST_P(HostMinutesBack, AreTheHostsValuePlusTheNet) {
  const HostMinutesCase& test = GetParam();
  Door door;
  Board board;
  board.win_ratio = "0";
  board.second_ratio = "0";
  SetUpDoor(door, board);
  std::vector<std::string> lines = host::DoorSysLines(1, 1, test.minutes_left, 25);
  host::Caller caller;
  caller.minutes_left = test.minutes_left;
  // 30 minutes used, so that their rise by the loss to 35 can be checked below.
  caller.minutes_used = 30;
  const std::string exit_info = host::ExitInfo(caller);
  if (std::string(test.file) == "DOOR.SYS") {
    HandOver(door, "DOOR.SYS", host::TextFile(lines));
  } else {
    // DORINFO1.DEF is left in place here, since EXITINFO.BBS is read together with it; HandOver
    // would remove it.
    door.WriteDropFile("EXITINFO.BBS", exit_info);
  }
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  PlayRace(door, 5);
  QuitAndEnd(door, std::string(test.file) == "DOOR.SYS" ? "The Barkmoor BBS" : "RemoteAccess");
  if (std::string(test.file) == "DOOR.SYS") {
    // 2000 minutes are held to 1440 for play, but the host gets 2000 - 5 = 1995 back, not 1435,
    // and 1995 * 60 = 119700 as seconds. The bank goes from 25 to 20.
    lines[17] = std::to_string(test.minutes_back * 60);
    lines[18] = std::to_string(test.minutes_back);
    lines[41] = "20";
    EXPECT_EQ(door.DropFile("DOOR.SYS"), host::TextFile(lines));
  } else {
    std::string expected = exit_info;
    // The word is stored low byte first: 4995 is 0x1383, so 0x83 goes to 435 and 0x13 to 436. The
    // minutes used at 387 grow from 30 to 35, which leaves their high byte alone. The rest must
    // match what the host wrote.
    expected[435] = static_cast<char>(test.minutes_back & 0xFF);
    expected[436] = static_cast<char>(test.minutes_back >> 8);
    expected[387] = 35;
    EXPECT_EQ(door.DropFile("EXITINFO.BBS"), expected);
  }
  const std::string log = door.DoorFile("ZARVO.LOG");
  // The log gives both counts: the balance in play, 1440 - 5 = 1435, and in a later line the
  // host's own figure.
  EXPECT_NE(log.find(", pay-off 0, balance " + std::to_string(test.shown - 5) + " minutes"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(std::to_string(test.minutes_back) + " minutes left (-5) written back to"),
            std::string::npos)
      << log;
}

// With 1440 the held value and the host's are the same, so both end at 1435; the other two cases
// start above the bound and end apart.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HostMinutesBack,
    ::testing::Values(HostMinutesCase{{"DoorSysOfTwoThousand"}, "DOOR.SYS", 2000, 1440, 1995},
                      HostMinutesCase{{"DoorSysOfADay"}, "DOOR.SYS", 1440, 1440, 1435},
                      HostMinutesCase{
                          {"ExitInfoOfFiveThousand"}, "EXITINFO.BBS", 5000, 1440, 4995}),
    host::CaseName());

// `line` is the line the message must name, counted from 1. `exit_code` is 106 for a value that
// cannot be used and 100 for a file that ends too soon, a line that is too long or a missing
// caller name.
struct BadCase : host::Labelled {
  const char* file;
  std::string bytes;
  int exit_code;
  int line;
  // What the message says in place of the code's words, or empty.
  std::string reason = "";
};

class HostDropFileFaults : public ::testing::TestWithParam<BadCase> {};

TEST_P(HostDropFileFaults, StopNamingTheFileAndLineAndTouchNothing) {
  const BadCase& test = GetParam();
  Door door;
  SetUpDoor(door);
  HandOver(door, test.file, test.bytes);
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  const std::string path = door.drop_directory() + "/" + test.file;
  const std::string line = std::to_string(test.line);
  const std::string named = test.reason == "too long" ? "(line " + line + " is too long) on " + path
                            : test.reason.empty()
                                ? path + " line " + line
                                : "(" + test.reason + ") on " + path + " line " + line;
  EXPECT_NE(door.error_output.find(named), std::string::npos) << door.error_output;
  EXPECT_TRUE(door.line_bytes.empty());
  // A bad file stops the door before a visit begins: the drop file keeps its bytes, and neither
  // minutes nor races left are saved.
  EXPECT_EQ(door.DropFile(test.file), test.bytes);
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  EXPECT_FALSE(door.DoorFileExists("ZARVO.LFT"));
}

// DOOR32.SYS with one line's value, and the alias too when given.
std::string Door32With(size_t line, const std::string& value, const char* end = "\r\n",
                       const char* alias = nullptr) {
  std::vector<std::string> lines = host::Door32Lines(2, 0);
  lines[line - 1] = value;
  if (alias != nullptr) lines[6] = alias;
  return host::TextFile(lines, end);
}

std::string Door32Cut(size_t lines_kept) {
  std::vector<std::string> lines = host::Door32Lines(2, 0);
  lines.resize(lines_kept);
  return host::TextFile(lines);
}

std::string DoorSysWith(size_t line, const std::string& value) {
  std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
  lines[line - 1] = value;
  return host::TextFile(lines);
}

std::string DoorSysCut(size_t lines_kept) {
  std::vector<std::string> lines = host::DoorSysLines(1, 1, 60, 25);
  lines.resize(lines_kept);
  return host::TextFile(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostDropFileFaults,
    ::testing::Values(
        BadCase{{"EmptyDoor32"}, "DOOR32.SYS", "", 100, 1},
        BadCase{{"Door32CommTypeWord"}, "DOOR32.SYS", Door32With(1, "telnet"), 106, 1},
        BadCase{{"Door32CommTypeSeven"}, "DOOR32.SYS", Door32With(1, "7"), 106, 1},
        BadCase{{"Door32HandleWord"}, "DOOR32.SYS", Door32With(2, "socket"), 106, 2},
        BadCase{{"Door32RateWord"}, "DOOR32.SYS", Door32With(3, "fast"), 106, 3},
        BadCase{{"Door32MinutesWord"}, "DOOR32.SYS", Door32With(9, "sixty", "\r"), 106, 9},
        BadCase{{"Door32MinutesWithTab"}, "DOOR32.SYS", Door32With(9, "6\t0", "\n"), 106, 9},
        BadCase{{"Door32EmulationWord"}, "DOOR32.SYS", Door32With(10, "ansi"), 106, 10},
        BadCase{{"Door32NodeAbsurd"}, "DOOR32.SYS", Door32With(11, "99999999999"), 106, 11},
        BadCase{{"Door32EightLines"}, "DOOR32.SYS", Door32Cut(8), 100, 9},
        BadCase{{"Door32TenLines"}, "DOOR32.SYS", Door32Cut(10), 100, 11},
        BadCase{{"DoorSysPortWord"}, "DOOR.SYS", DoorSysWith(1, "LPT1:"), 106, 1},
        BadCase{{"DoorSysNodeWord"}, "DOOR.SYS", DoorSysWith(4, "one"), 106, 4},
        BadCase{{"DoorSysMinutesWord"}, "DOOR.SYS", DoorSysWith(19, "12a"), 106, 19},
        BadCase{{"DoorSysFifteenLines"}, "DOOR.SYS", DoorSysCut(15), 100, 19},
        BadCase{{"DoorSysMinuteBankWord"}, "DOOR.SYS", DoorSysWith(42, "lots"), 106, 42},
        BadCase{{"DorInfoGraphicsWord"},
                "DORINFO3.DEF",
                host::TextFile({"BBS", "S", "O", "COM1", "2400", "0", "ANN", "C", "", "ansi"}),
                106,
                10},
        BadCase{{"DorInfoNineLines"},
                "DORINFO3.DEF",
                host::TextFile({"BBS", "S", "O", "COM1", "2400", "0", "ANN", "C", ""}),
                100,
                10},
        BadCase{{"DorInfoMinutesWord"},
                "dorinfo3.def",
                host::TextFile({"BBS", "S", "O", "COM1", "2400", "0", "ANN", "C", "", "1", "30",
                                "many"}),
                106,
                12},
        BadCase{{"DorInfoFirstNameTooLong"},
                "DORINFO3.DEF",
                host::TextFile({"BBS", "S", "O", "COM1", "2400", "0", std::string(300, 'A'), "C",
                                "", "1", "30", "60"}),
                100,
                7,
                "too long"},
        BadCase{{"Door32NamesOfControlBytesOnly"},
                "DOOR32.SYS",
                Door32With(6, "\x01\x1b", "\r\n", "\x01\x1b"),
                100,
                6,
                "no caller name"},
        BadCase{{"DoorSysLineFortyTwoOfBlanksAndAWord"},
                "DOOR.SYS",
                DoorSysWith(42, "  x  "),
                106,
                42}),
    host::CaseName());

// --- A multi-node board without USERON.BBS ---------------------------------

constexpr char kRoomTitle[] = "Multi-Node Room Commands";

TEST(NodesFromDoor32, TwoNodesMeetPageAndRaceWithoutUseronBbs) {
  Door ann;
  // The BBS directory lies beside the door's and starts empty, so there is no USERON.BBS to say
  // who is on-line; the door has to make that list from its own visits.
  const std::string bbs = ann.door_directory() + "/../bbs";
  std::filesystem::create_directory(bbs);
  ann.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs, 2));
  // Both are known players under the aliases in their drop files, so neither has to name a dog
  // first.
  ann.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                     host::PlayerRecord("Ann Caller", "Rex", 0, 0) +
                                     host::PlayerRecord("Bob Other", "Fido", 0, 0));
  HandOver(ann, "DOOR32.SYS", host::TextFile(host::Door32Lines(2, 0, 1)));
  // Bob's door shares Ann's door directory and so her ZARVO.CFG and INDOOR.ZVM; the node 2 in his
  // file is what gives him the second record there.
  Door bob(ann.door_directory());
  std::vector<std::string> bob_lines = host::Door32Lines(2, 0, 2);
  bob_lines[5] = "Robert Other";
  bob_lines[6] = "Bob Other";
  HandOver(bob, "door32.sys", host::TextFile(bob_lines));

  ann.Start();
  // Ann is in the room before Bob's door starts, and Bob before INDOOR.ZVM is read, so that the
  // two records can be compared at once.
  ASSERT_TRUE(host::ReachRoom(ann));
  bob.Start();
  ASSERT_TRUE(host::ReachRoom(bob));
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Ann Caller", 1) + PresenceRecord("Bob Other", 2));

  // Who is on-line is who is in the door, under the usual heading.
  ann.Send("o");
  ASSERT_TRUE(ann.WaitForCaller("Press Any Key...")) << ann.Describe();
  EXPECT_TRUE(ann.caller.Contains("Users currently on The Barkmoor BBS"));
  EXPECT_TRUE(
      ann.caller.Contains("User Name                         Line  Baud  Disturb  City/State"));
  // 40 cells: the name padded to 35, the two-digit node and three blanks. The columns after them
  // are not compared.
  EXPECT_EQ(ann.caller.Cells(6, 1, 40), "Ann Caller                         01   ");
  EXPECT_EQ(ann.caller.Cells(7, 1, 40), "Bob Other                          02   ");
  ann.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();

  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("Would you like to invite node #2 into Zarvo for a race (Y/N)? "))
      << ann.Describe();
  ann.Send("y");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  // The invitation is a file in the BBS directory, named after the node. PumpUntil keeps looking,
  // since the menu may be back on the screen before the file is seen.
  EXPECT_TRUE(ann.PumpUntil([&] { return std::filesystem::exists(bbs + "/NODE02.RA"); }));

  bob.Send("w");
  ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
  EXPECT_EQ(bob.caller.Cells(6, 1, 65),
            "Ann Caller                         01   Multi-Node Room        No");
  EXPECT_EQ(bob.caller.Cells(7, 1, 65),
            "Bob Other                          02   Multi-Node Room        No");
  bob.Send("k");
  ASSERT_TRUE(bob.WaitForCaller(kRoomTitle)) << bob.Describe();

  ASSERT_TRUE(host::RaceTwoNodes(ann, bob));
  const bool ann_won = ann.caller.Row(16).find("Congratulations! You won!") != std::string::npos;
  const bool bob_won = bob.caller.Row(16).find("Congratulations! You won!") != std::string::npos;
  // Exactly one side may read that it won. Which one is left to the race, so the test compares the
  // two answers with each other, and then row 6 of both screens, which must agree.
  EXPECT_NE(ann_won, bob_won) << ann.caller.Row(16) << "\n" << bob.caller.Row(16);
  EXPECT_EQ(ann.caller.Row(6), bob.caller.Row(6));
  ann.Send("k");
  bob.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  ASSERT_TRUE(bob.WaitForCaller(kRoomTitle)) << bob.Describe();
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
  // Both records are still there, set back to vacant with node 0: the file keeps a place for each
  // of the two nodes.
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Vacant Line", 0) + PresenceRecord("Vacant Line", 0));
  EXPECT_EQ(ann.DropFile("MODUSER.DAT"), ModUser(0));  // a friendly race bets nothing
  EXPECT_EQ(bob.DropFile("MODUSER.DAT"), ModUser(0));
}

}  // namespace
