// The track game through the real door: the menu, the wager, races and their
// pay-offs as the caller reads them, and the daily limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kMenuPrompt;

constexpr char kRexShape[] = "o=>";

struct Board {
  int16_t minutes_left = 60;
  int16_t minutes_used = 15;
  std::string max_races = "10";
  std::string max_win = "60";
  std::string win_ratio = "2";
  std::string second_ratio = "1";
  bool movable_clock = false;  // the test moves the door's clock on
};

// A known caller, Ann, whose dog Rex has run 3 races and won 1.
void StartVisit(Door& door, const Board& board = {}) {
  Caller caller;
  caller.minutes_left = board.minutes_left;
  caller.minutes_used = board.minutes_used;
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[1] = board.max_races;
  lines[2] = board.max_win;
  lines[3] = board.win_ratio;
  lines[4] = board.second_ratio;
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape));
  StartOptions options;
  options.movable_clock = board.movable_clock;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
}

// The lane the announcement names: Rex runs from the chosen gate.
int LaneNamed(const std::string& name, int gate) {
  if (name == "Rex") return gate;
  return name.size() == 6 && name.rfind("Dog #", 0) == 0 ? name[5] - '0' : -1;
}

struct RaceResult {
  int winner = 0;
  int second = 0;
  int pay_off = -1;  // -1: a loss
  std::string outcome;
};

RaceResult ReadResult(const Door& door, int gate) {
  RaceResult result;
  const std::string message = door.caller.Row(16);
  const std::string goes = "...and the race goes to ";
  const std::string taken = "!  Second was taken by ";
  const size_t start = message.find(goes) + goes.size();
  const size_t middle = message.find(taken);
  const size_t end = message.find('!', middle + taken.size());
  result.winner = LaneNamed(message.substr(start, middle - start), gate);
  result.second =
      LaneNamed(message.substr(middle + taken.size(), end - middle - taken.size()), gate);
  result.outcome = door.caller.Cells(20, 48, 30);
  const std::string pay = door.caller.Row(21);
  const size_t is = pay.find("Your Pay-Off is ");
  if (is != std::string::npos) result.pay_off = std::stoi(pay.substr(is + 16));
  return result;
}

// P, the bet, the gate and a start key; returns at the outcome screen.
RaceResult PlayRace(Door& door, int bet, int gate) {
  EXPECT_TRUE(host::RunRace(door, bet, gate));
  return ReadResult(door, gate);
}

void ExpectMinutes(const Door& door, int left, int used) {
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  EXPECT_EQ(static_cast<int16_t>(host::Word(exit_info, 435)), left);
  EXPECT_EQ(static_cast<int16_t>(host::Word(exit_info, 387)), used);
  // Every other byte as the BBS wrote it.
  std::string expected = host::ExitInfo(Caller{});
  expected.replace(387, 2, exit_info.substr(387, 2));
  expected.replace(435, 2, exit_info.substr(435, 2));
  expected.replace(0, 2, exit_info.substr(0, 2));
  EXPECT_EQ(exit_info, expected);
}

void Quit(Door& door) {
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Woof!"));
}

TEST(MainMenu, ShowsTheTrackAndTheCommands) {
  Door door;
  StartVisit(door);
  EXPECT_TRUE(door.caller.Contains("The Barkmoor BBS Dog Track!"));
  EXPECT_EQ(door.caller.Cells(4, 1, 15), " ║#1:│ ╓╥☺     ");
  EXPECT_EQ(door.caller.Cells(16, 31, 18), "Main Menu Commands");
  EXPECT_EQ(door.caller.Cells(19, 33, 48), "[P] Play    [R] Re-Draw  [M] Multi-Node Room    ");
  EXPECT_EQ(door.caller.Cells(21, 33, 48), "[Q] Quit    [N] Name Dog [I] Information        ");
  EXPECT_EQ(door.caller.Cells(23, 35, 24), "Option [10 Races Left]: ");
  // Keys that are no command change nothing; R draws everything again.
  door.Send("x\r7");
  door.Send("r");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("m");
  EXPECT_TRUE(door.WaitForCaller("Sorry, this is not a Multi-Node System.")) << door.Describe();
  EXPECT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  Quit(door);
  ExpectMinutes(door, 60, 15);
}

TEST(Race, TheScreenAgreesWithThePayOffAndTheFiles) {
  Door door;
  StartVisit(door);
  const int bet = 10;
  const int gate = 3;
  const RaceResult result = PlayRace(door, bet, gate);
  ASSERT_GE(result.winner, 1) << door.Describe();
  ASSERT_GE(result.second, 1) << door.Describe();
  EXPECT_NE(result.winner, result.second);
  int pay_off = 0;
  if (result.winner == gate) {
    EXPECT_EQ(result.outcome, "Fantastic job! Your dog won!  ");
    pay_off = 2 * bet;
  } else if (result.second == gate) {
    EXPECT_EQ(result.outcome, "Not bad! Your dog won second! ");
    pay_off = bet;
  } else {
    EXPECT_EQ(result.outcome, "Sorry, your dog did not win.  ");
    EXPECT_TRUE(door.caller.Contains("   Better luck next race!"));
    pay_off = -1;
  }
  EXPECT_EQ(result.pay_off, pay_off) << door.Describe();
  // Every dog stands where it crossed the line, Rex in his own shape, and
  // nothing else is left on the lanes but a finish mark no dog passed over.
  for (int lane = 1; lane <= 5; ++lane) {
    const int row = 2 + 2 * lane;
    const std::string dog = lane == gate ? kRexShape : "╓╥☺";
    int at = 0;
    for (int column = 75; column <= 77 && at == 0; ++column) {
      if (door.caller.Cells(row, column, 3) == dog) at = column;
    }
    ASSERT_NE(at, 0) << lane << "\n" << door.Describe();
    for (int column = 7; column <= 79; ++column) {
      if (column >= at && column < at + 3) continue;
      const std::string cell = door.caller.Cells(row, column, 1);
      EXPECT_TRUE(cell == " " || (column == 75 && cell == "░")) << lane << " " << column;
    }
  }
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();

  door.Send("q");  // dismisses the outcome like any key
  ASSERT_TRUE(door.WaitForCaller("Option [9 Races Left]: ")) << door.Describe();
  // The lanes as at the start: five standard dogs and the finish marks.
  for (int lane = 1; lane <= 5; ++lane) {
    EXPECT_EQ(door.caller.Cells(2 + 2 * lane, 7, 74), " ╓╥☺" + std::string(64, ' ') + "░    ║")
        << lane << "\n"
        << door.Describe();
  }
  Quit(door);
  const int won = std::max(pay_off, 0);
  ExpectMinutes(door, 60 - bet + won, 15 + bet - won);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 9));
  EXPECT_EQ(
      door.DoorFile("ZARVO.NAM"),
      host::PlaceholderRecord() +
          host::PlayerRecord("Ann Caller", "Rex", 4, result.winner == gate ? 2 : 1, kRexShape));
}

TEST(Wager, RefusalsTheFieldAndAnAbort) {
  Door door;
  StartVisit(door);
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 60 minutes left!")) << door.Describe();
  door.Send("61\r");
  ASSERT_TRUE(door.WaitForCaller("Sorry, you do not have that much time!")) << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands", 4000)) << door.Describe();
  EXPECT_EQ(door.caller.Cells(21, 54, 6), "«   » ");
  door.Send("0\r\r000\r");
  const size_t bells = std::count(door.line_bytes.begin(), door.line_bytes.end(), '\x07');
  door.Send("1234");
  ASSERT_TRUE(door.WaitForCaller("«123»")) << door.Describe();
  door.Send("x");
  door.Send("\b\x7f\b\x7f");  // Backspace and Delete alike
  door.Send("007\r");
  ASSERT_TRUE(door.WaitForCaller("race from [1,2,3,4,5]?")) << door.Describe();
  // The fourth digit, the x and the backspace on an empty field ring the bell.
  EXPECT_EQ(std::count(door.line_bytes.begin(), door.line_bytes.end(), '\x07') - bells, 3);
  EXPECT_EQ(door.caller.Cells(20, 40, 14), "          Rex ");
  door.Send("09");
  door.Send("4");
  ASSERT_TRUE(door.WaitForCaller("Press [A] to abort or any other key to start the race!"))
      << door.Describe();
  EXPECT_EQ(door.caller.Cells(21, 66, 11), "│ │ │ │√│ │");
  EXPECT_EQ(door.caller.Cells(10, 8, 3), kRexShape);
  EXPECT_EQ(door.caller.Cells(8, 8, 3), "╓╥☺");
  door.Send("a");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Option [10 Races Left]: "));
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("You currently have 60 minutes left!")) << door.Describe();
  door.Send("5\r1A");
  Quit(door);
  ExpectMinutes(door, 60, 15);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape));
}

TEST(Limits, BothFlagsSetShowOnlyTheWinLimitRefusal) {
  Door door;
  door.WriteDoorFile("ZARVO.WON", "Ann Caller\r\n");
  door.WriteDoorFile("ZARVO.MAX", "Someone\r\nAnn Caller\r\nAnn Caller\r\n");
  StartVisit(door);
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("Sorry, you have already won the maximum amount for one day!"))
      << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  EXPECT_FALSE(door.caller.Contains("used all of your races"));
  Quit(door);
  EXPECT_EQ(door.DoorFile("ZARVO.WON"), "Ann Caller\r\n");
}

TEST(Limits, OneRaceADayIsRecordedOnce) {
  Door door;
  Board board;
  board.max_races = "1";
  StartVisit(door, board);
  PlayRace(door, 1, 1);
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("Option [0 Races Left]: ")) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.MAX"), "Ann Caller\r\n");
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("Sorry, you have used all of your races for today!"))
      << door.Describe();
  door.Send("r");
  Quit(door);
  EXPECT_EQ(door.DoorFile("ZARVO.MAX"), "Ann Caller\r\n");
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 0));
}

TEST(Limits, TheWinLimitScreenIsShownAndRecordedOnce) {
  Door door;
  Board board;
  board.max_races = "999";  // room for a long run of losses
  board.max_win = "1";
  board.win_ratio = "31";
  board.second_ratio = "31";
  StartVisit(door, board);
  int net = 0;
  for (int race = 0; race < 30 && net < 1; ++race) {
    const RaceResult result = PlayRace(door, 1, 2);
    net += -1 + std::max(result.pay_off, 0);
    door.Send("k");
    if (net < 1) {
      ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
    }
  }
  ASSERT_GE(net, 1);
  ASSERT_TRUE(door.WaitForCaller("Congratulations!")) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("       Your winnings have exceeded the track limit!"));
  EXPECT_TRUE(door.caller.Contains(" useable minutes left in the door."));
  ASSERT_TRUE(door.WaitForCaller("Press Any Key...")) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.WON"), "Ann Caller\r\n");
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("The Barkmoor BBS Dog Track!"));
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("Sorry, you have already won the maximum amount for one day!"))
      << door.Describe();
  door.Send("r");
  Quit(door);
  EXPECT_EQ(door.DoorFile("ZARVO.WON"), "Ann Caller\r\n");
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  EXPECT_EQ(static_cast<int16_t>(host::Word(exit_info, 435)), 60 + net);
}

TEST(Limits, TimeUpAtTheTopOfATurn) {
  Door door;
  Board board;
  board.minutes_left = 5;
  board.movable_clock = true;
  StartVisit(door, board);
  // Keys keep the inactivity time-out away while the door's time runs out:
  // less than a minute of the door's time between two keys.
  for (int step = 0; step < 6; ++step) {
    door.MoveClockOn(55);
    door.Send("x");
  }
  door.Send("r");
  ASSERT_TRUE(door.WaitForCaller("Sorry! Your time is up!  When you entered the door, you had"))
      << door.Describe();
  EXPECT_TRUE(door.caller.Contains(
      "          5 minutes left.  Regardless of what you have won or lost, I"));
  EXPECT_EQ(door.caller.Cells(1, 1, 7), "    ╓╥☺");
  ASSERT_TRUE(door.WaitForCaller("Press Any Key...")) << door.Describe();
  door.Send("k");
  // The farewell follows the time-up screen.
  ASSERT_TRUE(door.WaitForCaller("Final statistics for Ann Caller and Rex")) << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Closing this door program"));
  ExpectMinutes(door, 5, 15);
}

TEST(Limits, OutOfTimeAfterLosingTheWholeBalance) {
  Door door;
  Board board;
  board.minutes_left = 5;
  board.win_ratio = "0";
  board.second_ratio = "0";
  StartVisit(door, board);
  const RaceResult result = PlayRace(door, 5, 5);
  if (result.pay_off >= 0) {
    EXPECT_EQ(result.pay_off, 0);
  }
  door.Send("k");
  ASSERT_TRUE(
      door.WaitForCaller(" :  Sorry! But you are out of time!  It seems that you have gambled"))
      << door.Describe();
  EXPECT_TRUE(door.caller.Contains(
      "          RemoteAccess will hang you up.  Thank you for using Zarvo!  Hopefully"));
  ASSERT_TRUE(door.WaitForCaller("Press any key...")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_FALSE(door.caller.Contains("Final statistics"));  // no farewell
  ExpectMinutes(door, 0, 20);
}

// The largest ratio pays a big bet in full, the balance within its counts
// on the screens; the BBS's own 32000 minutes come back held at 32767.
TEST(PayOffs, TheLargestRatioIsPaidInFull) {
  Door door;
  Board board;
  board.minutes_left = 32000;
  board.max_races = "999";
  board.win_ratio = "31";
  board.second_ratio = "31";
  StartVisit(door, board);
  // The caller plays with a day's minutes at most.
  int losses = 0;
  RaceResult result;
  for (int race = 0; race < 20; ++race) {
    result = PlayRace(door, 60, 4);
    door.Send("k");
    if (result.pay_off >= 0) break;
    ++losses;
    ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  }
  ASSERT_EQ(result.pay_off, 31 * 60) << door.Describe();
  const int net = -60 * (losses + 1) + 31 * 60;
  // The limit screen follows the big win.
  ASSERT_TRUE(door.WaitForCaller("Press Any Key...")) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("[[[ Zarvo Game Statistics ]]]")) << door.Describe();
  EXPECT_NE(door.caller.Row(7).find("Win PayOff   : 31 to 1"), std::string::npos)
      << door.Describe();
  // Inside the panel's frame, as on the rows without a ratio.
  EXPECT_EQ(door.caller.Cells(7, 68, 1), door.caller.Cells(6, 68, 1)) << door.Describe();
  EXPECT_NE(door.caller.Row(10).find("Time Won/Loss : " + std::to_string(net) + " Minutes"),
            std::string::npos)
      << door.Describe();
  door.Send("k");
  Quit(door);
  ExpectMinutes(door, std::min(32000 + net, 32767), 15 - net);
}

TEST(CarrierLoss, MidRaceCostsTheBetAndCountsTheRace) {
  Door door;
  StartVisit(door);
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("How much time do you wish to bet?")) << door.Describe();
  door.Send("5\r1 ");
  ASSERT_TRUE(door.WaitForCaller("...and they're off!!!")) << door.Describe();
  door.HangUp();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  ExpectMinutes(door, 55, 20);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 9));
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 4, 1, kRexShape));
}

}  // namespace
