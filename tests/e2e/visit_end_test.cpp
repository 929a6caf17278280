// The ways a visit ends and what each saves: carrier loss, hang-up signals,
// the inactivity time-out, the daily reset, the shared files and file errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kAnyKey;

// A caller the door refuses for lack of ANSI: he sits at the key prompt.
void StartAtKeyPrompt(Door& door, const StartOptions& options = {}) {
  // With this drop file the door goes to a key prompt and not to the menu. A test can thus reach
  // the end of a visit, and its saving, without a bet having changed anything. It must be written
  // before Start.
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
}

// Takes the drop file as it was before the visit and compares every byte. ZARVO.LFT must hold a
// single record with all 10 races, so it suits folders that had no such file before. Call it after
// the door has exited.
void ExpectSavedUnchanged(const Door& door, const std::string& exit_info) {
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
}

TEST(CarrierLoss, PeerHangsUpAtAKeyPrompt) {
  Door door;
  // Read before the start, so that the bytes saved at the end have something to be compared with.
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  StartAtKeyPrompt(door);
  door.HangUp();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The caller's line is gone by now, so the messages are looked for on the sysop's screen.
  EXPECT_TRUE(door.sysop.Contains("[[[ CARRIER DROPPED ]]] Returning to system...."))
      << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("Adjusting User's time..."));
  EXPECT_TRUE(door.sysop.Contains("Adjusting User's races left for today..."));
  EXPECT_TRUE(door.sysop.Contains("Did he think hanging up would help!?"));
  ExpectSavedUnchanged(door, exit_info);
  // The caller still has 10 races, so his name does not belong in the file of those who have used
  // theirs up.
  EXPECT_FALSE(door.DoorFileExists("ZARVO.MAX"));
}

TEST(CarrierLoss, PeerHangsUpDuringTheClosingDots) {
  Door door;
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  // Waiting for this text puts the hang-up between the quit and the last farewell. "Woof!" must
  // then not appear, while the saved files are the same as after any visit without a bet.
  ASSERT_TRUE(door.WaitForCaller("Now re-loading RemoteAccess")) << door.Describe();
  door.HangUp();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("[[[ CARRIER DROPPED ]]]")) << door.Describe();
  EXPECT_FALSE(door.sysop.Contains("Woof!"));
  ExpectSavedUnchanged(door, exit_info);
}

TEST(CarrierLoss, NoRacesLeftPutsTheCallerInTheRacesUsedFile) {
  Door door;
  // The record with 0 races is there before the start. The save at the hang-up enters the name in
  // ZARVO.MAX and leaves the one record of 0 as it was.
  door.WriteDoorFile("ZARVO.LFT", host::RacesLeftRecord("Ann Caller", 0));
  StartAtKeyPrompt(door);
  door.HangUp();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.MAX"), "Ann Caller\r\n");
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 0));
}

// The parameter is the number of the signal sent to the door.
class HangupSignals : public ::testing::TestWithParam<int> {};

TEST_P(HangupSignals, SaveAtOnceBeforeTheHostKills) {
  Door door;
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  StartAtKeyPrompt(door);
  // Taken before the signal is sent, on the test's own steady clock, so the two seconds cover the
  // signal, the saving and the exit.
  const auto sent = std::chrono::steady_clock::now();
  door.Signal(GetParam());
  ASSERT_EQ(door.WaitForExit(2000), 0) << door.Describe();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
  // SIGHUP is the hang-up of the caller's terminal; SIGTERM is told as itself.
  EXPECT_TRUE(door.sysop.Contains(GetParam() == SIGHUP ? "[[[ CARRIER DROPPED ]]]"
                                                       : "[[[ SIGTERM RECEIVED ]]]"))
      << door.Describe();
  ExpectSavedUnchanged(door, exit_info);
}

INSTANTIATE_TEST_SUITE_P(FromTheBbs, HangupSignals, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& param_info) {
                           // GoogleTest puts this name at the end of the test's name. It must be
                           // unique and made of letters, digits or underscores.
                           return param_info.param == SIGHUP ? "Hup" : "Term";
                         });

// The minus sign makes the door look at its clock but does not count as a key. If it did, each one
// would start the two minutes anew and the time-out would not come.
TEST(Inactivity, TwoMinutesWithoutAKeyEvenWithMinusSigns) {
  Door door;
  const std::string exit_info = door.DropFile("EXITINFO.BBS");
  StartOptions options;
  options.movable_clock = true;
  StartAtKeyPrompt(door, options);
  // A minus sign every half minute of the door's time, for two minutes.
  for (int count = 0; count < 5; ++count) {
    door.Send("-");
    // The signs go out at 0, 30, 60, 90 and 120 seconds. The clock is not moved after the fifth,
    // which therefore finds exactly the two minutes gone.
    if (count < 4) door.MoveClockOn(30);
  }
  ASSERT_TRUE(door.WaitForCaller("■ Keyboard 2 Minute Inactivity Timeout!")) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("■ Saving vital information..."));
  EXPECT_TRUE(door.caller.Contains("■ Returning to System..."));
  // Checked on the raw bytes, as the bells leave nothing on the screen. Byte FE is the square ■ in
  // the PC character set.
  EXPECT_NE(door.line_bytes.find("\n\r\n\r\x07\x07\x07\xfe Keyboard 2 Minute"), std::string::npos);
  // A time-out ends the visit without the usual closing screen.
  EXPECT_FALSE(door.caller.Contains("Closing this door"));
  ExpectSavedUnchanged(door, exit_info);
  const std::string log = door.DoorFile("ZARVO.LOG");
  // The number in brackets is what the visit won or lost, here nothing.
  EXPECT_NE(log.find(" node 1  visit end: time-out, 60 minutes left (0) written back to "),
            std::string::npos)
      << log;
}

TEST(Inactivity, AKeyJustBeforeTheTimeOutIsTaken) {
  Door door;
  StartOptions options;
  options.movable_clock = true;
  StartAtKeyPrompt(door, options);
  // 90 seconds are short of the two minutes, so the K still answers the prompt and the visit ends
  // in the ordinary way.
  door.MoveClockOn(90);
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Closing this door program"));
  EXPECT_FALSE(door.caller.Contains("Inactivity"));
}

// --- Time-outs and time limits across the clock's summer-time changes ------

constexpr char kBerlin[] = "/usr/share/zoneinfo/Europe/Berlin";

// The next change of Berlin's clock in `month` (March: 02:00 CET becomes
// 03:00 CEST; October: 03:00 CEST becomes 02:00 CET), 01:00 UTC on the
// month's last Sunday.
time_t NextClockChange(int month) {
  const time_t now = time(nullptr);
  tm today{};
  gmtime_r(&now, &today);
  // The year is counted as tm does, so it can be copied over unchanged. If this year's change is
  // past or too near, the next turn of the loop takes the following year.
  for (int year = today.tm_year;; ++year) {
    tm last{};
    last.tm_year = year;
    // tm counts months from 0, so the caller's 3 for March means April here, and day 0 of April is
    // 31 March.
    last.tm_mon = month;  // day 0 of the month after: the month's last day
    last.tm_mday = 0;
    time_t moment = timegm(&last);
    // Normalises the date and, above all, fills in the weekday that the next step needs.
    gmtime_r(&moment, &last);
    // Goes back to the Sunday: 31 March 2026 is a Tuesday, weekday 2, which gives 29 March. If the
    // last day is itself a Sunday, 0 is taken off and it stays.
    last.tm_mday -= last.tm_wday;
    last.tm_hour = 1;
    moment = timegm(&last);
    // A full day of room keeps the start, which lies some minutes before the change, still ahead
    // of the present. BeforeTheChange relies on this.
    if (moment > now + 86400) return moment;
  }
}

// The door's clock on Berlin's time, `seconds_before` the change, sped up
// and movable.
StartOptions BeforeTheChange(int month, int seconds_before) {
  StartOptions options;
  options.movable_clock = true;
  // The plus sign is fixed text, so the number of seconds must not be negative. NextClockChange
  // returns a moment more than a day ahead, and the tests go back ten minutes at most.
  options.faketime = "+" + std::to_string(NextClockChange(month) - seconds_before - time(nullptr)) +
                     " x" + std::to_string(host::kClockRate);
  // Goes into the door's environment alone; the test itself reckons in UTC.
  options.extra_environment = {"TZ=Europe/Berlin"};
  return options;
}

// Writes just the drop file, with the minutes the test asks for, and leaves the settings and the
// dog's record to the defaults.
void StartAtMenu(Door& door, int16_t minutes_left, const StartOptions& options) {
  Caller caller;
  caller.minutes_left = minutes_left;
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door, "Rex")) << door.Describe();
}

// The clock goes back an hour: the caller who walks away is still timed out
// two minutes after his last key, not an hour and two minutes.
TEST(SummerTime, TheTimeOutComesOnTimeWhenTheClockGoesBack) {
  // Without this file TZ=Europe/Berlin would count as UTC, which has no clock change, and the test
  // would show nothing.
  if (access(kBerlin, R_OK) != 0) GTEST_SKIP() << "no time zone data (Debian's tzdata)";
  Door door;
  // The visit starts at 02:50 summer time. After 630 seconds the local clock says 02:00:30,
  // earlier than at the start, although the caller has been idle for over ten minutes.
  StartAtMenu(door, 60, BeforeTheChange(10, 10 * 60));
  door.MoveClockOn(10 * 60 + 30);  // past the change, the caller idle
  door.Send("-");                  // no key: the door looks at its clock
  ASSERT_TRUE(door.WaitForCaller("■ Keyboard 2 Minute Inactivity Timeout!")) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("visit end: time-out, 60 minutes left (0) written back"), std::string::npos)
      << log;
}

// Keys keep the time-out away; the caller's five minutes in the door run out
// after five minutes, the hour the clock went back notwithstanding.
TEST(SummerTime, TheTimeInTheDoorRunsOutOnTimeWhenTheClockGoesBack) {
  if (access(kBerlin, R_OK) != 0) GTEST_SKIP() << "no time zone data (Debian's tzdata)";
  Door door;
  // The change comes 180 seconds after the start, during the fourth step. The six steps make 330
  // seconds, so the five minutes are over even though the local clock has gone back from 02:57 to
  // 02:02:30.
  StartAtMenu(door, 5, BeforeTheChange(10, 3 * 60));
  for (int step = 0; step < 6; ++step) {
    door.MoveClockOn(55);
    door.Send("x");
  }
  // Brings the door to a new turn, where it looks at the time spent.
  door.Send("r");
  ASSERT_TRUE(door.WaitForCaller("Sorry! Your time is up!  When you entered the door, you had"))
      << door.Describe();
  ASSERT_TRUE(door.WaitForCaller("Press Any Key...")) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
}

// The clock goes forward an hour: the caller's time in the door is the five
// minutes he spent there, not an hour more, and his 60 minutes hold.
TEST(SummerTime, TheTimeInTheDoorHoldsWhenTheClockGoesForward) {
  if (access(kBerlin, R_OK) != 0) GTEST_SKIP() << "no time zone data (Debian's tzdata)";
  Door door;
  // From 01:57 to 03:02:30 the local clock moves 65 and a half minutes, more than the caller's 60,
  // while 5 and a half have really passed.
  StartAtMenu(door, 60, BeforeTheChange(3, 3 * 60));
  for (int step = 0; step < 6; ++step) {
    door.MoveClockOn(55);
    door.Send("x");
  }
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("[[[ Zarvo Game Statistics ]]]")) << door.Describe();
  // Whole minutes are shown, so 330 seconds read as 5. Counted by the local clock it would be 65.
  EXPECT_NE(door.caller.Row(11).find("Time in Door  : 5 Minutes"), std::string::npos)
      << door.Describe();
  door.Send("k");
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_FALSE(door.caller.Contains("Your time is up"));
  EXPECT_FALSE(door.caller.Contains("Inactivity"));
  // The caller made no bet, so he leaves with the 60 minutes he came with.
  EXPECT_EQ(host::Word(door.DropFile("EXITINFO.BBS"), 435), 60);
}

// Where a stake stands when the visit ends, and how it ends: a caller who
// walks away or runs out of time before his race starts gets his stake back;
// a hang-up or a signal forfeits it, and the log says so.
enum class StakeMoment { kAtTheGate, kAtTheAbortPrompt, kDuringTheRace };
// kTimeOut is two minutes without a key; kTimeUp is the end of the minutes the caller had on
// entering. Both give the stake back, the other two forfeit it.
enum class StakeEnd { kTimeOut, kTimeUp, kHangUp, kTerminate };

// One way to end a visit with a stake of 3 on the table. The label from the base class comes first
// in the initialiser and names the test.
struct StakeCase : host::Labelled {
  StakeMoment moment;
  StakeEnd end;
  int16_t minutes_at_entry;
  // The minutes left in EXITINFO.BBS after the visit: the entry minutes if the stake went back, 3
  // fewer if it was forfeited.
  int16_t minutes_back;
  // Compared up to the end of its line in the log, so it must be the complete text; visit_end is
  // only the start of what follows there.
  const char* stake_line;
  const char* visit_end;
};

class StakesAtTheEnd : public ::testing::TestWithParam<StakeCase> {};

// Takes the visit to the moment asked for, ends it in the way asked for, and then checks the
// minutes and the log. The order matters: time is used up at the gate question, before a gate is
// chosen, because that question passes over the X.
TEST_P(StakesAtTheEnd, AreGivenBackBeforeTheRaceOrForfeitedAndLogged) {
  const StakeCase& test = GetParam();
  Door door;
  Caller caller;
  caller.minutes_left = test.minutes_at_entry;
  door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  StartOptions options;
  options.movable_clock = true;
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("How much time do you wish to bet?")) << door.Describe();
  door.Send("3\r");
  ASSERT_TRUE(door.WaitForCaller("race from [1,2,3,4,5]?")) << door.Describe();
  if (test.end == StakeEnd::kTimeUp) {
    // Keys the gate question passes over keep the time-out away while the
    // caller's five minutes run out: at the gate, or at the abort prompt
    // with the last of them.
    const int steps = test.moment == StakeMoment::kAtTheGate ? 5 : 4;
    // At the gate five steps make 275 seconds, still within the 300, and the 90 added later make
    // 365. For the abort prompt four steps make 220, and with the 90 that is 310.
    for (int step = 0; step < steps; ++step) {
      door.MoveClockOn(55);
      door.Send("x");
    }
  }
  // The gate key moves on to the abort prompt, and being a real key it also starts the two minutes
  // without a key anew.
  if (test.moment != StakeMoment::kAtTheGate) {
    door.Send("2");
    ASSERT_TRUE(door.WaitForCaller("Press [A] to abort")) << door.Describe();
  }
  if (test.moment == StakeMoment::kDuringTheRace) {
    // Any key but A starts the race; from here on the stake is in play.
    door.Send(" ");
    ASSERT_TRUE(door.WaitForCaller("...and they're off!!!")) << door.Describe();
  }
  switch (test.end) {
    case StakeEnd::kTimeOut:
      // Two minutes on; a minus sign, which is no key, has the door look at
      // its clock at once.
      door.MoveClockOn(2 * 60);
      door.Send("-");
      ASSERT_TRUE(door.WaitForCaller("Keyboard 2 Minute Inactivity Timeout!")) << door.Describe();
      break;
    case StakeEnd::kTimeUp:
      // Past the end of his five minutes, short of two without a key.
      door.MoveClockOn(90);
      // The minus sign makes the door look at its clock without answering the question. At the
      // abort prompt a real key would start the race.
      door.Send("-");
      ASSERT_TRUE(door.WaitForCaller("Sorry! Your time is up!")) << door.Describe();
      // The stake goes back only because the race has not begun, so the start must not have been
      // announced.
      EXPECT_FALSE(door.caller.Contains("...and they're off!!!")) << door.Describe();
      ASSERT_TRUE(door.WaitForCaller("Press Any Key...")) << door.Describe();
      door.Send("k");
      // Two screens wait for a key here, the time-up screen and then the farewell. Their prompts
      // differ in capitals, which tells one from the other.
      ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
      door.Send("k");
      break;
    case StakeEnd::kHangUp:
      door.HangUp();
      break;
    case StakeEnd::kTerminate:
      door.Signal(SIGTERM);
      break;
  }
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(static_cast<int16_t>(host::Word(door.DropFile("EXITINFO.BBS"), 435)),
            test.minutes_back);
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(std::string(" node 1  ") + test.stake_line + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(" node 1  visit end: ") + test.visit_end), std::string::npos)
      << log;
  // A race cut short has no result, so no race line may be in the log, not even when the visit
  // ended during the race.
  EXPECT_EQ(log.find("race: bet"), std::string::npos) << log;
}

// The time-up cases enter with 5 minutes, which the test can run out; the others have 60, so that
// time does not end the visit first. A forfeited stake of 3 leaves 57 and shows as -3 in the log.
INSTANTIATE_TEST_SUITE_P(Stakes, StakesAtTheEnd,
                         ::testing::Values(StakeCase{{"TimeOutAtTheGate"},
                                                     StakeMoment::kAtTheGate,
                                                     StakeEnd::kTimeOut,
                                                     60,
                                                     60,
                                                     "stake of 3 given back: time-out",
                                                     "time-out, 60 minutes left (0)"},
                                           StakeCase{{"TimeOutAtTheAbortPrompt"},
                                                     StakeMoment::kAtTheAbortPrompt,
                                                     StakeEnd::kTimeOut,
                                                     60,
                                                     60,
                                                     "stake of 3 given back: time-out",
                                                     "time-out, 60 minutes left (0)"},
                                           StakeCase{{"TimeUpAtTheGate"},
                                                     StakeMoment::kAtTheGate,
                                                     StakeEnd::kTimeUp,
                                                     5,
                                                     5,
                                                     "stake of 3 given back: time up",
                                                     "quit, 5 minutes left (0)"},
                                           StakeCase{{"TimeUpAtTheAbortPrompt"},
                                                     StakeMoment::kAtTheAbortPrompt,
                                                     StakeEnd::kTimeUp,
                                                     5,
                                                     5,
                                                     "stake of 3 given back: time up",
                                                     "quit, 5 minutes left (0)"},
                                           StakeCase{{"HangUpAtTheGate"},
                                                     StakeMoment::kAtTheGate,
                                                     StakeEnd::kHangUp,
                                                     60,
                                                     57,
                                                     "stake of 3 forfeited: hang-up",
                                                     "carrier loss, 57 minutes left (-3)"},
                                           StakeCase{{"HangUpDuringTheRace"},
                                                     StakeMoment::kDuringTheRace,
                                                     StakeEnd::kHangUp,
                                                     60,
                                                     57,
                                                     "stake of 3 forfeited: hang-up",
                                                     "carrier loss, 57 minutes left (-3)"},
                                           StakeCase{{"TerminatedDuringTheRace"},
                                                     StakeMoment::kDuringTheRace,
                                                     StakeEnd::kTerminate,
                                                     60,
                                                     57,
                                                     "stake of 3 forfeited: signal SIGTERM",
                                                     "signal SIGTERM, 57 minutes left (-3)"}),
                         host::CaseName());

// The expected content of ZARVO.DAT: the day of the month without a leading zero, so "2026-03-06
// 09:00:00" gives 6 and a line end. The text must have exactly this form.
std::string DayOf(const char* when) {
  struct tm parts {};
  strptime(when, "%Y-%m-%d %H:%M:%S", &parts);
  return std::to_string(parts.tm_mday) + "\r\n";
}

TEST(DailyReset, FirstStartCreatesThePlayerAndDateFiles) {
  Door door;
  StartOptions options;
  // A fixed date makes the expected day known: 5 March gives a 5 in ZARVO.DAT.
  options.faketime = host::SpedUpClockFrom("2026-03-05 10:00:00");
  door.Start(options);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.DAT"), "5\r\n");
  // The placeholder, then the new caller's record.
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 0, 0));
}

// stored_day is written to ZARVO.DAT byte for byte, line end included, and `now` is the date the
// door starts on.
struct ResetCase : host::Labelled {
  const char* stored_day;
  const char* now;
  bool resets;
};

class DailyResets : public ::testing::TestWithParam<ResetCase> {};

// All three daily files hold Ann as a caller with nothing left for the day. Whether they are
// cleared depends on the stored day and the day of the month at the start, not on the month or the
// year.
TEST_P(DailyResets, ClearTheDailyFilesOnANewDayOfTheMonth) {
  const ResetCase& test = GetParam();
  Door door;
  door.WriteDoorFile("ZARVO.DAT", test.stored_day);
  door.WriteDoorFile("ZARVO.MAX", "Ann Caller\r\n");
  door.WriteDoorFile("ZARVO.WON", "Ann Caller\r\n");
  door.WriteDoorFile("ZARVO.LFT", host::RacesLeftRecord("Ann Caller", 0));
  StartOptions options;
  options.faketime = host::SpedUpClockFrom(test.now);
  door.Start(options);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  if (test.resets) {
    EXPECT_EQ(door.DoorFile("ZARVO.DAT"), DayOf(test.now));
    EXPECT_FALSE(door.DoorFileExists("ZARVO.MAX"));
    EXPECT_FALSE(door.DoorFileExists("ZARVO.WON"));
    // The old record with 0 races is gone, and the save at the end of the visit wrote one new
    // record with the full 10.
    EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
  } else {
    // Without a reset the file keeps its own bytes, so a day stored with a bare line feed is not
    // rewritten with a carriage return.
    EXPECT_EQ(door.DoorFile("ZARVO.DAT"), test.stored_day);
    EXPECT_EQ(door.DoorFile("ZARVO.MAX"), "Ann Caller\r\n");
    EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 0));
  }
}

// 5 against 6 March resets; 5 against 5 April does not, as the days are equal. A 6 with a bare
// line feed still reads as day 6. 31 against 1 January resets one second into the new day.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyResets,
    ::testing::Values(ResetCase{"NextDay", "5\r\n", "2026-03-06 09:00:00", true},
                      ResetCase{"SameDayNextMonth", "5\r\n", "2026-04-05 09:00:00", false},
                      ResetCase{"LfOnly", "6\n", "2026-03-06 09:00:00", false},
                      ResetCase{"JustAfterMidnight", "31\r\n", "2027-01-01 00:00:01", true}),
    host::CaseName());

TEST(DailyReset, ItsMessagesGoToTheSysop) {
  // A start that stops at its settings keeps the reset's lines readable.
  Door door;
  door.WriteDoorFile("ZARVO.DAT", "5\r\n");
  std::vector<std::string> lines = host::DefaultConfigLines();
  // No races a day is a setting the door will not run with. It stops there, after the reset has
  // been done and told.
  lines[1] = "0";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  StartOptions options;
  options.faketime = host::SpedUpClockFrom("2026-03-06 09:00:00");
  // With no sysop screen the messages are read from the error output.
  options.sysop = host::Sysop::kNone;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_NE(door.error_output.find("\n■ First Zarvo User Today...\n"
                                   "■ Updating Zarvo's Date Records...\n"
                                   "■ Reseting Maximum Used Records...\n"
                                   "■ Reseting Races Used Records...\n"
                                   "■ Reseting Maximum Won Records...\n"),
            std::string::npos)
      << door.error_output;
}

// The first visit makes a player file with the placeholder and Ann. The second, for another caller
// in the same folder, starts with incomplete records at the end of both files.
TEST(SharedFiles, TornRecordsAtTheEndAreSkippedAndOverwritten) {
  Door door;
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  const std::string names =
      door.DoorFile("ZARVO.NAM") + host::PlayerRecord("Cy New", "Rover", 3, 0);

  // A second host on the first one's door folder: the game files are shared, while the drop file
  // written below is for the second caller.
  Door second(door.door_directory());
  Caller caller;
  caller.name = "Cy New";
  second.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  const std::string earlier =
      host::RacesLeftRecord("Bob", 3) + host::RacesLeftRecord("Ann Caller", 9);
  second.WriteDoorFile("ZARVO.LFT", earlier + "torn bytes");
  second.WriteDoorFile("ZARVO.NAM", names + "torn");
  second.Start();
  ASSERT_TRUE(host::QuitFromMenu(second)) << second.Describe();
  ASSERT_EQ(second.WaitForExit(), 0) << second.Describe();
  // The new record begins where the last whole one ends, at byte 76, and its 38 bytes cover the 10
  // torn ones. Written after them, it would be out of step with the record length.
  EXPECT_EQ(second.DoorFile("ZARVO.LFT"), earlier + host::RacesLeftRecord("Cy New", 10));
  // His record is found behind the placeholder and written back where it was.
  EXPECT_EQ(second.DoorFile("ZARVO.NAM"), names + "torn");
}

// Ann has two records, 4 and 7, and the later one counts. A door that took the 4, wrote to the
// wrong place or added a record would leave a different file.
TEST(SharedFiles, TheCallersLatestRecordIsRewrittenInPlace) {
  Door door;
  const std::string records = host::RacesLeftRecord("Ann Caller", 4) +
                              host::RacesLeftRecord("Bob", 3) +
                              host::RacesLeftRecord("Ann Caller", 7);
  door.WriteDoorFile("ZARVO.LFT", records);
  door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  door.Start();
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), records);
}

TEST(SharedFiles, ARemovedRacesFileGetsOneRecordNotAHole) {
  Door door;
  door.WriteDoorFile("ZARVO.LFT",
                     host::RacesLeftRecord("Bob", 3) + host::RacesLeftRecord("Ann Caller", 7));
  StartAtKeyPrompt(door);
  // Ann's record was the second, at byte 38, and the file disappears while the door waits. Written
  // at its old place in a new file, the record would follow 38 empty bytes.
  std::remove((door.door_directory() + "/ZARVO.LFT").c_str());  // another node's daily reset
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The 7 races come from what the door read at the start, as the file no longer had them. Bob's
  // record is not brought back.
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 7));
}

// The first host only lends its folder and does not start a door. The four doors share the game
// files, each with a caller of its own.
TEST(SharedFiles, NodesClosingTogetherKeepEachOthersRecords) {
  constexpr int kNodes = 4;
  Door first;
  std::vector<std::unique_ptr<Door>> nodes;
  for (int node = 0; node < kNodes; ++node) {
    auto door = std::make_unique<Door>(first.door_directory());
    Caller caller;
    caller.name = "Node Caller " + std::to_string(node);
    door->WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
    // Every node is at its prompt before the first signal goes out, so that the saves can fall
    // together.
    StartAtKeyPrompt(*door);
    nodes.push_back(std::move(door));
  }
  // All are signalled before any is waited for; waiting in the same loop would have them save one
  // after the other.
  for (auto& door : nodes) door->Signal(SIGHUP);
  for (auto& door : nodes) ASSERT_EQ(door->WaitForExit(), 0) << door->Describe();
  const std::string records = first.DoorFile("ZARVO.LFT");
  // Four records of 38 bytes make 152. A smaller file would mean a lost record, a larger one a
  // double. Their order is left open, as it depends on which node saves first.
  ASSERT_EQ(records.size(), 38u * kNodes);
  for (int node = 0; node < kNodes; ++node) {
    EXPECT_NE(records.find(host::RacesLeftRecord("Node Caller " + std::to_string(node), 10)),
              std::string::npos);
  }
}

// A size_limit of 0 or more is the largest file the door may write, in bytes; a negative one means
// the races file is made unwritable instead. The exit code is also the number in the error
// message.
struct FileErrorCase : host::Labelled {
  long size_limit;
  size_t earlier_records;
  int exit_code;
  const char* file;
  bool exit_info_written;
};

class FileErrors : public ::testing::TestWithParam<FileErrorCase> {};

// The door comes up normally and meets the error only when it saves after the key. It must name
// the error on the sysop's screen, exit with that code and leave no file half written.
TEST_P(FileErrors, AtSaveTimeNameTheCodeAndTheFile) {
  const FileErrorCase& test = GetParam();
  Door door;
  Caller caller;
  const std::string exit_info = host::ExitInfo(caller);
  std::string earlier;
  for (size_t index = 0; index < test.earlier_records; ++index) {
    // Records of other callers, which fill the file to just below the limit.
    earlier += host::RacesLeftRecord("Caller " + std::to_string(index), 5);
  }
  if (!earlier.empty()) door.WriteDoorFile("ZARVO.LFT", earlier);
  StartOptions options;
  options.file_size_limit = test.size_limit;
  StartAtKeyPrompt(door, options);
  if (test.size_limit < 0) {
    // A directory in the place of the file cannot be opened for writing, whatever rights the user
    // running the test has. It is made after the door has reached its prompt.
    std::filesystem::create_directory(door.door_directory() + "/ZARVO.LFT");
  }
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  // The door names its own files without a folder, but the drop file with its full path.
  const std::string path = std::string(test.file) == "EXITINFO.BBS"
                               ? door.drop_directory() + "/EXITINFO.BBS"
                               : std::string(test.file);
  EXPECT_TRUE(door.sysop.Contains("file error " + std::to_string(test.exit_code)))
      << door.Describe();
  EXPECT_TRUE(door.sysop.Contains("on " + path)) << door.Describe();
  // This holds whether or not the file was written, since a visit without a bet saves the same
  // bytes it read.
  EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info);
  if (test.size_limit >= 0) {
    // The new record is left out completely; the earlier ones are still there and nothing follows
    // them.
    EXPECT_EQ(door.DoorFile("ZARVO.LFT"), earlier);
  }
  EXPECT_EQ(door.DoorFile("ZARVO.NAM").size(), 65u);
  // The log keeps whole lines, even when the disk is full for it too.
  const std::string log = door.DoorFile("ZARVO.LOG");
  // With the size limit in force the log may be empty, but a last line cut short is not allowed.
  if (!log.empty()) {
    EXPECT_EQ(log.back(), '\n') << log;
  }
  if (test.size_limit < 0) {
    // An error in the races file does not stop the visit's end from being logged, with the minutes
    // and the drop file they were written back to.
    EXPECT_NE(log.find("  visit end: file error " + std::to_string(test.exit_code) + " (" +
                       "file access denied) on ZARVO.LFT, 60 minutes left (0) written back to " +
                       door.drop_directory() + "/EXITINFO.BBS\n"),
              std::string::npos)
        << log;
  }
}

// 13 records of 38 bytes make 494, so under a limit of 500 the file is allowed but a further
// record, ending at 532, is not. A limit of 400 lies below the minutes at byte 435 of
// EXITINFO.BBS.
INSTANTIATE_TEST_SUITE_P(
    Saving, FileErrors,
    ::testing::Values(
        // The limit falls inside EXITINFO.BBS: nothing at all is written.
        FileErrorCase{"FullBeforeExitInfo", 400, 0, 101, "EXITINFO.BBS", false},
        // EXITINFO.BBS fits, the new ZARVO.LFT record does not: no torn record.
        FileErrorCase{"FullAtTheRacesFile", 500, 13, 101, "ZARVO.LFT", true},
        FileErrorCase{"RacesFileNotWritable", -1, 0, 5, "ZARVO.LFT", true}),
    host::CaseName());

}  // namespace
