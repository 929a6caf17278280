// ZARVO.NAM at every size a board reaches: a caller found in whatever record
// he has, a full file that takes no new caller and loses nothing, and the
// score bulletin, rewritten only when it can change and ranked as the test
// ranks the file itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::scripts::kAnyKey;
using host::scripts::kMenuPrompt;

// Size of one record in bytes. The offsets used below divide it: a length byte and up to 35
// characters of owner at 0, a length byte and up to 12 of dog at 36, races in six bytes at 49,
// wins in six at 55, and four more bytes from 61.
constexpr size_t kRecord = 65;
// Counts the placeholder too, so a full file holds 65534 dogs, in records 1 to 65534.
constexpr size_t kFullFile = 65535;

// A board's ZARVO.NAM of `records` records, as the door writes it: the
// placeholder, then one dog for each of its callers, "Caller 1" on. The
// counts come from a fixed sequence and often tie.
std::string GeneratedPlayers(size_t records) {
  // The placeholder goes in whatever the size asked for, so `records` has to be at least 1 for the
  // result to be exactly records * kRecord bytes long.
  std::string bytes = host::PlaceholderRecord();
  bytes.reserve(records * kRecord);
  uint32_t state = 20260305;
  for (size_t slot = 1; slot < records; ++slot) {
    // Unsigned arithmetic wraps at 32 bits, so each run builds the same file. The file's contents
    // depend on the order of these steps, as each record takes its counts from the state left by
    // the one before.
    state = state * 1103515245u + 12345u;
    const int wins = static_cast<int>((state >> 16) % 12);
    // Races are built on top of wins, so no dog wins more than it ran. Wins reach 11 at most and
    // races 35, which lets a test plant a dog with 20 wins and know that it ranks above them.
    const int races = wins + static_cast<int>((state >> 8) % 25);
    // Owners are unique, but dog names start again at every thousandth record, so a record can be
    // told apart only by its owner. The remainder also keeps the name at seven characters or
    // fewer.
    bytes += host::PlayerRecord("Caller " + std::to_string(slot),
                                "Dog " + std::to_string(slot % 1000), races, wins);
  }
  return bytes;
}

std::string Text(const std::string& record, size_t offset) {
  // The byte at `offset` holds the length and the text follows it. Without the cast, a length over
  // 127 would turn negative where char is signed, and substr would take it as a huge count.
  return record.substr(offset + 1, static_cast<uint8_t>(record[offset]));
}

struct Standing {
  std::string owner;
  std::string dog;
  int races;
  int wins;
  int rate;
};

// The ten best of ZARVO.NAM's bytes: the most wins, then the higher rate
// (whole per cent, a half rounded up), then more races, then the earlier
// record; the placeholder never.
std::vector<Standing> TopTen(const std::string& players) {
  std::vector<Standing> dogs;
  // Starting at the second record leaves the placeholder out, and the bound ignores an incomplete
  // record at the end.
  for (size_t at = kRecord; at + kRecord <= players.size(); at += kRecord) {
    const std::string record = players.substr(at, kRecord);
    const int races = static_cast<int>(host::CountOf(record.substr(49, 6)));
    const int wins = static_cast<int>(host::CountOf(record.substr(55, 6)));
    // Integer arithmetic that rounds a half up: 1 win in 8 races is (200 + 8) / 16 = 13, where the
    // exact rate is 12.5. A dog without races gets 0, which also avoids dividing by zero.
    const int rate = races == 0 ? 0 : (200 * wins + races) / (2 * races);
    dogs.push_back({Text(record, 0), Text(record, 36), races, wins, rate});
  }
  // The comparison says nothing about position. The stable sort leaves dogs that are equal in all
  // three values in file order, which puts the earlier record first; a plain sort could swap them.
  std::stable_sort(dogs.begin(), dogs.end(), [](const Standing& a, const Standing& b) {
    if (a.wins != b.wins) return a.wins > b.wins;
    if (a.rate != b.rate) return a.rate > b.rate;
    return a.races > b.races;
  });
  if (dogs.size() > 10) dogs.resize(10);
  return dogs;
}

// ZARVOTOP.ASC as the BBS shows it for these dogs under the default BBS name.
std::string PlainBulletin(const std::vector<Standing>& dogs) {
  std::string text = std::string(32, ' ') + "The Barkmoor BBS\r\n" + std::string(30, ' ') +
                     "Zarvo's Top Ten Dogs\r\n\r\n" +
                     "    #  Owner                                Dog            Races    Wins  "
                     "Rate\r\n" +
                     "  " + std::string(76, '-') + "\r\n";
  for (size_t place = 0; place < dogs.size(); ++place) {
    char row[100];
    // With fields at their full width a row is 78 columns, as wide as the two blanks and 76 dashes
    // of the rule. With the line end and the terminating zero it takes 81 bytes of the buffer.
    std::snprintf(row, sizeof row, "  %3s  %-35s  %-12s  %6d  %6d  %3d%%\r\n",
                  (std::to_string(place + 1) + ".").c_str(), dogs[place].owner.c_str(),
                  dogs[place].dog.c_str(), dogs[place].races, dogs[place].wins, dogs[place].rate);
    text += row;
  }
  return text + "  " + std::string(76, '-') + "\r\n";
}

// The coloured bulletin shows the plain one's text on an 80 by 24 terminal.
void ExpectSameText(const std::string& ansi, const std::string& plain) {
  host::Terminal screen(host::Terminal::Kind::kBbsCaller, 24, 80);
  // The terminal works out the colour and cursor codes, so only what a caller would see is
  // compared, not the bytes that produced it.
  screen.Feed(ansi);
  std::string rule = "  ";
  for (int count = 0; count < 76; ++count) rule += "─";
  int row = 1;
  // Each line of `plain` must end in \r\n, as PlainBulletin writes them, because the search result
  // is used unchecked. Screen rows count from 1.
  for (size_t start = 0; start < plain.size(); ++row) {
    const size_t end = plain.find("\r\n", start);
    const std::string line = plain.substr(start, end - start);
    std::string shown = screen.Row(row);
    // Blanks at the right are cut, as the plain lines have none. On an empty row the search gives
    // npos, and adding 1 wraps to 0, so the whole row is erased and matches the empty line under
    // the title.
    shown.erase(shown.find_last_not_of(' ') + 1);
    // The one expected difference between the two bulletins: dashes in the plain file, a drawn
    // line in the coloured one.
    EXPECT_EQ(shown, line.find("---") != std::string::npos ? rule : line) << "row " << row;
    start = end + 2;
  }
}

struct stat Status(const Door& door, const std::string& name) {
  struct stat status {};
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. If the file is
  // missing the test is marked failed but runs on with a zeroed status.
  EXPECT_EQ(stat((door.door_directory() + "/" + name).c_str(), &status), 0) << name;
  return status;
}

bool SameTime(const struct stat& a, const struct stat& b) {
  // Nanoseconds count too, so a rewrite within the same second can still be noticed.
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool LogHas(const Door& door, const std::string& text) {
  // The two blanks and the line end pin the text to the end of a log line. "record 6553" does not
  // match "record 65534", and "dog: Bolt" does not match a line that says "new dog: Bolt".
  return door.DoorFile("ZARVO.LOG").find("  " + text + "\n") != std::string::npos;
}

// From the main menu: one race, its outcome passed, back at the menu.
::testing::AssertionResult RaceOnce(Door& door) {
  auto step = host::RunRace(door, 5, 1);
  // The failed step is handed back as it is, so the caller's ASSERT_TRUE prints what went wrong in
  // the race.
  if (!step) return step;
  door.Send("k");
  return host::scripts::Await(door, kMenuPrompt);
}

// --- Every caller found ---

struct FarCase : host::Labelled {
  // Counted from 0 with the placeholder as record 0, so the record starts at byte slot * kRecord.
  size_t slot;     // Ann's record
  size_t records;  // in the file
};

class FarRecords : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarRecords, TheCallerIsFoundAndHisRecordRewrittenInPlace) {
  const FarCase& test = GetParam();
  Door door;
  std::string players = GeneratedPlayers(test.records);
  const std::string ann = host::PlayerRecord("Ann Caller", "Bolt", 3, 1);
  // One record is swapped for another of the same size, so no other record moves.
  players.replace(test.slot * kRecord, kRecord, ann);
  door.WriteDoorFile("ZARVO.NAM", players);
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  // The naming prompt is for new callers; its absence shows that the existing record was found.
  EXPECT_EQ(door.line_bytes.find("Please enter a name for your dog"), std::string::npos);
  ASSERT_TRUE(RaceOnce(door));
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  EXPECT_TRUE(LogHas(door, "dog: Bolt, ZARVO.NAM record " + std::to_string(test.slot)))
      << door.DoorFile("ZARVO.LOG");
  const std::string after = door.DoorFile("ZARVO.NAM");
  // An ASSERT, because the comparisons and substr below rely on the length.
  ASSERT_EQ(after.size(), players.size());
  const size_t at = test.slot * kRecord;
  // Everything before and after Ann's record must be untouched. Comparing inside EXPECT_TRUE keeps
  // a failure from printing megabytes of records.
  EXPECT_TRUE(after.compare(0, at, players, 0, at) == 0);
  EXPECT_TRUE(after.compare(at + kRecord, std::string::npos, players, at + kRecord) == 0);
  const std::string record = after.substr(at, kRecord);
  EXPECT_EQ(record.substr(0, 49), ann.substr(0, 49));
  EXPECT_EQ(host::CountOf(record.substr(49, 6)), 4u);
  // The race's outcome is not fixed, so the one win she came with may stay or become two.
  const uint32_t wins = host::CountOf(record.substr(55, 6));
  EXPECT_TRUE(wins == 1 || wins == 2) << wins;
  EXPECT_EQ(record.substr(61), ann.substr(61));
}

// Record 32768 is the first whose number does not fit a signed 16-bit integer; 65534 is the last
// of a full file.
INSTANTIATE_TEST_SUITE_P(PlayerFile, FarRecords,
                         ::testing::Values(FarCase{{"PastRecord32768"}, 32768, 40000},
                                           FarCase{{"LastOfAFullFile"}, kFullFile - 1, kFullFile}),
                         host::CaseName());

// --- A full file ---

TEST(PlayerFile, TheLastFreeRecordTakesANewCaller) {
  Door door;
  // One record short of full: the file holds records 0 to 65533, so the new dog must become record
  // 65534.
  const std::string players = GeneratedPlayers(kFullFile - 1);
  door.WriteDoorFile("ZARVO.NAM", players);
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();  // Ann, new, names Rex
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"), players + host::PlayerRecord("Ann Caller", "Rex", 0, 0));
  EXPECT_TRUE(LogHas(door, "new dog: Rex, ZARVO.NAM record 65534")) << door.DoorFile("ZARVO.LOG");
}

TEST(PlayerFile, AFullFileRefusesANewCallerAndKeepsEveryRecord) {
  Door door;
  const std::string players = GeneratedPlayers(kFullFile);
  door.WriteDoorFile("ZARVO.NAM", players);
  door.Start();
  ASSERT_TRUE(door.WaitForCaller("race(s) left.")) << door.Describe();
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  door.Send("\r");
  ASSERT_TRUE(door.WaitForCaller("Sorry, the kennel is full!")) << door.Describe();
  const std::vector<std::string> refusal = {
      "     ╓╥☺ :  Sorry, the kennel is full!  This track has no room left for",
      "            another dog, so it cannot take new players.  Please",
      "            tell the sysop, and come back to the track later!"};
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(door.caller.Row(row).substr(0, refusal[row - 1].size()), refusal[row - 1])
        << door.Describe();
  }
  ASSERT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("Woof!")) << door.Describe();
  // Being refused is still an orderly end of the visit, with exit code 0.
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  EXPECT_EQ(door.line_bytes.find("Please enter a name for your dog"), std::string::npos);
  EXPECT_TRUE(door.DoorFile("ZARVO.NAM") == players);
  EXPECT_TRUE(LogHas(door, "refused: ZARVO.NAM is full (65535 records), no room for a new dog"))
      << door.DoorFile("ZARVO.LOG");
  EXPECT_EQ(static_cast<int16_t>(host::Word(door.DropFile("EXITINFO.BBS"), 435)), 60);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 10));
}

// --- The bulletin: rewritten only when it can change ---

struct UpdateCase : host::Labelled {
  void (*before)(Door& door);  // between the first visit and the second
  void (*visit)(Door& door);   // the second, from its main menu
  bool rewritten;
};

// The table holds plain function pointers, and these steps return void so that ASSERT works in
// them. A failed ASSERT leaves only the step; the test that called it carries on.
void Nothing(Door&) {}

void RemovePlainBulletin(Door& door) {
  ASSERT_EQ(std::remove((door.door_directory() + "/ZARVOTOP.ASC").c_str()), 0);
}

// A dog added by other means (an older copy of the door, the sysop's tools),
// after the bulletin was written.
void DogAddedLater(Door& door) {
  door.WriteDoorFile("ZARVO.NAM",
                     door.DoorFile("ZARVO.NAM") + host::PlayerRecord("Cy Cove", "Comet", 9, 5));
  const struct stat players = Status(door, "ZARVO.NAM");
  for (const char* name : {"ZARVOTOP.ANS", "ZARVOTOP.ASC"}) {
    // Both bulletins are dated an hour before the player file, so they are plainly older however
    // coarse the file system's clock is. The player file's time must be read after the write
    // above.
    const timespec times[2] = {{players.st_mtim.tv_sec - 3600, 0},
                               {players.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (door.door_directory() + "/" + name).c_str(), times, 0), 0);
  }
}

void Race(Door& door) {
  ASSERT_TRUE(RaceOnce(door));
}

// Races and wins stay the same, so the ranking does too; only the dog's name in the bulletin
// changes.
void Rename(Door& door) {
  door.Send("ny");
  ASSERT_TRUE(door.WaitForCaller("Please enter NEW name")) << door.Describe();
  door.Send("Lightning\r");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
}

void ShowStatistics(Door& door) {
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("Zarvo Game Statistics")) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
}

class BulletinUpdates : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(BulletinUpdates, RewrittenOnlyWhenItCanChange) {
  const UpdateCase& test = GetParam();
  Door door;
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1) +
                                      host::PlayerRecord("Bob Brook", "Bolt", 4, 2));
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  ASSERT_EQ(door.DoorFile("ZARVOTOP.ASC"), PlainBulletin(TopTen(door.DoorFile("ZARVO.NAM"))));
  // Runs before the state below is recorded, so that its own changes are not taken for the second
  // visit's.
  test.before(door);
  const std::string players = door.DoorFile("ZARVO.NAM");
  const struct stat players_before = Status(door, "ZARVO.NAM");
  const std::string ansi = door.DoorFile("ZARVOTOP.ANS");
  const struct stat ansi_before = Status(door, "ZARVOTOP.ANS");
  // False once RemovePlainBulletin has run. There is then no old file to compare with, and the
  // inode check on the plain bulletin is skipped.
  const bool plain_there = door.DoorFileExists("ZARVOTOP.ASC");
  struct stat plain_before {};
  if (plain_there) plain_before = Status(door, "ZARVOTOP.ASC");

  Door second(door.door_directory());
  second.Start();
  ASSERT_TRUE(host::ReachMenu(second)) << second.Describe();
  test.visit(second);
  ASSERT_TRUE(host::QuitFromMenu(second)) << second.Describe();
  ASSERT_EQ(second.WaitForExit(), 0) << second.Describe();

  const struct stat ansi_after = Status(door, "ZARVOTOP.ANS");
  const struct stat plain_after = Status(door, "ZARVOTOP.ASC");
  // Ranked from the file as the second visit left it, so the expected text holds whether the race
  // was won or lost.
  const std::string plain = PlainBulletin(TopTen(door.DoorFile("ZARVO.NAM")));
  EXPECT_EQ(door.DoorFile("ZARVOTOP.ASC"), plain);
  ExpectSameText(door.DoorFile("ZARVOTOP.ANS"), plain);
  if (test.rewritten) {
    // A rewrite must show as a new inode, that is, a new file put in place of the old; overwriting
    // the old one would fail here.
    EXPECT_NE(ansi_after.st_ino, ansi_before.st_ino);
    if (plain_there) {
      EXPECT_NE(plain_after.st_ino, plain_before.st_ino);
    }
  } else {
    // Inode and time are both needed: replacing the file changes the first, while writing into it
    // keeps the inode but moves the time.
    EXPECT_EQ(ansi_after.st_ino, ansi_before.st_ino);
    EXPECT_TRUE(SameTime(ansi_after, ansi_before));
    EXPECT_EQ(plain_after.st_ino, plain_before.st_ino);
    EXPECT_TRUE(SameTime(plain_after, plain_before));
    EXPECT_EQ(door.DoorFile("ZARVOTOP.ANS"), ansi);
    // The unchanged record is not written back either.
    EXPECT_TRUE(SameTime(Status(door, "ZARVO.NAM"), players_before));
    EXPECT_EQ(door.DoorFile("ZARVO.NAM"), players);
  }
}

// With PlainFileMissing the coloured file must be replaced as well, though only the plain one is
// gone. In OlderThanThePlayerFile the visit itself changes no counts, so the bulletin's age and
// the added dog are all that call for a rewrite.
INSTANTIATE_TEST_SUITE_P(
    ScoreBulletin, BulletinUpdates,
    ::testing::Values(UpdateCase{{"VisitWithoutARace"}, Nothing, ShowStatistics, false},
                      UpdateCase{{"VisitWithARace"}, Nothing, Race, true},
                      UpdateCase{{"DogRenamed"}, Nothing, Rename, true},
                      UpdateCase{{"PlainFileMissing"}, RemovePlainBulletin, ShowStatistics, true},
                      UpdateCase{{"OlderThanThePlayerFile"}, DogAddedLater, ShowStatistics, true}),
    host::CaseName());

TEST(ScoreBulletin, TheTenBestOfAFullFileAsTheTestRanksThem) {
  Door door;
  std::string players = GeneratedPlayers(kFullFile);
  // Ann already has a dog and leaves without racing, so `players` still describes the file when it
  // is ranked below.
  players.replace(kRecord, kRecord, host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  // The best dogs stand far into the file, and two tie with the one before.
  players.replace(40000 * kRecord, kRecord, host::PlayerRecord("Zed Far", "Faraway", 30, 20));
  players.replace(64999 * kRecord, kRecord, host::PlayerRecord("Yul Later", "Later", 30, 20));
  players.replace(65534 * kRecord, kRecord, host::PlayerRecord("Xia Last", "Last", 25, 20));
  door.WriteDoorFile("ZARVO.NAM", players);
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // Xia's 20 wins in 25 races make 80 per cent, against 67 for 20 in 30, so she leads from the
  // very last record. Zed and Yul are equal in everything, and record 40000 goes before 64999.
  const std::vector<Standing> best = TopTen(players);
  ASSERT_EQ(best[0].owner, "Xia Last");
  ASSERT_EQ(best[1].owner, "Zed Far");
  ASSERT_EQ(best[2].owner, "Yul Later");
  const std::string plain = PlainBulletin(best);
  EXPECT_EQ(door.DoorFile("ZARVOTOP.ASC"), plain);
  ExpectSameText(door.DoorFile("ZARVOTOP.ANS"), plain);
}

// Visits ending at the same moment in one door directory, each after a race:
// the bulletin left in place holds every one of their races.
TEST(ScoreBulletin, VisitsEndingTogetherLeaveTheLatestOne) {
  constexpr int kVisits = 6;
  std::string players = host::PlaceholderRecord();
  std::vector<std::unique_ptr<Door>> doors;
  for (int index = 0; index < kVisits; ++index) {
    // The later doors are given the first one's directory, so all six work on the same player file
    // and bulletin.
    doors.push_back(std::make_unique<Door>(index == 0 ? "" : doors[0]->door_directory()));
    Caller caller;
    caller.name = "Caller " + std::to_string(index + 1);
    doors.back()->WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
    // Caller N stands in record N with N - 1 races, so after one race each the count must equal
    // the record number.
    players += host::PlayerRecord(caller.name, "Dog " + std::to_string(index + 1), index, 0);
  }
  doors[0]->WriteDoorFile("ZARVO.NAM", players);
  for (auto& door : doors) {
    door->Start();
    ASSERT_TRUE(host::ReachMenu(*door)) << door->Describe();
    ASSERT_TRUE(RaceOnce(*door));
    // Each visit is taken to its last key press and held there, its race already run, before the
    // next one starts.
    door->Send("q");
    ASSERT_TRUE(door->WaitForCaller("   Press any key...")) << door->Describe();
  }
  // Keys go to all the doors before any exit is waited for; waiting inside this loop would end the
  // visits one by one.
  for (auto& door : doors) door->Send("k");
  for (auto& door : doors) ASSERT_EQ(door->WaitForExit(), 0) << door->Describe();
  const std::string after = doors[0]->DoorFile("ZARVO.NAM");
  for (int index = 0; index < kVisits; ++index) {
    const std::string record = after.substr(static_cast<size_t>(index + 1) * kRecord, kRecord);
    // A door that wrote back an outdated copy of the whole file would undo another's race, and
    // that record would be one short.
    EXPECT_EQ(host::CountOf(record.substr(49, 6)), static_cast<uint32_t>(index + 1));
  }
  EXPECT_EQ(doors[0]->DoorFile("ZARVOTOP.ASC"), PlainBulletin(TopTen(after)));
  ExpectSameText(doors[0]->DoorFile("ZARVOTOP.ANS"), PlainBulletin(TopTen(after)));
}

}  // namespace
