// The sysop's tools through the real programs, with callers in the door or
// none: zarvo --who, zarvo --new-season, zvconfig --players and
// zvconfig --show.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;

// A player of ZARVO.NAM, its fields as the file holds them.
struct Player {
  std::string owner;
  std::string dog;
  uint32_t races;
  uint32_t wins;
  // Compares all four fields, so EXPECT_EQ on two vectors of players checks names, counts, number
  // of players and their order in one go.
  bool operator==(const Player&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Player. Without it a failed comparison would print a player as raw bytes.
void PrintTo(const Player& player, std::ostream* out) {
  *out << player.owner << " / " << player.dog << " " << player.races << " " << player.wins;
}

// Reads a length-prefixed string: the byte at offset holds the length, the text follows. The byte
// goes through uint8_t because a plain char above 127 may be negative and would turn into a huge
// size_t. The length is capped at width, so a bad length byte can't pull in the next field. With
// offset 36, width 12 and a length byte of 3, bytes 37 to 39 are returned.
std::string Text(const std::string& record, size_t offset, size_t width) {
  const size_t length = std::min<size_t>(static_cast<uint8_t>(record[offset]), width);
  return record.substr(offset + 1, length);
}

// Every record but the placeholder; the file must be whole records.
std::vector<Player> Players(const std::string& file) {
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
  // function returns a vector. A partial record at the end fails the check here, and the loop
  // below then leaves it out.
  EXPECT_EQ(file.size() % 65, 0u);
  std::vector<Player> players;
  // Starting at 65 steps over the placeholder. A file of three players is 260 bytes, read at 65,
  // 130 and 195; an empty file gives no players.
  for (size_t at = 65; at + 65 <= file.size(); at += 65) {
    const std::string record = file.substr(at, 65);
    // Within a record the owner's length byte is at 0 with up to 35 characters after it, the dog's
    // is at 36 with up to 12, the races take bytes 49 to 54 and the wins 55 to 60. Bytes 61 to 64
    // are not looked at here; the season test compares them byte for byte.
    players.push_back({Text(record, 0, 35), Text(record, 36, 12),
                       host::CountOf(record.substr(49, 6)), host::CountOf(record.substr(55, 6))});
  }
  return players;
}

// The tests lean on these names and their order. "er" is found in Ann Caller and Bob Other but not
// in Carl Moore, "caller" in Ann alone, and Ann's record lies before Bob's, so that deleting her
// moves his. Ann is also the caller of every Door whose drop file a test leaves as it is.
const std::vector<Player> kPlayers = {
    {"Ann Caller", "Rex", 12, 7}, {"Bob Other", "Fido", 5, 2}, {"Carl Moore", "Spot", 3, 1}};

std::string PlayerFile(const std::vector<Player>& players) {
  // The placeholder comes first because Players() skips the first record unread.
  std::string file = host::PlaceholderRecord();
  for (const Player& player : players) {
    file += host::PlayerRecord(player.owner, player.dog, static_cast<int>(player.races),
                               static_cast<int>(player.wins));
  }
  return file;
}

struct Ran {
  int exit_code;
  std::string output;  // standard output
  std::string errors;
};

// zarvo with one of the sysop's options, in the door directory, with no
// caller: as the sysop types it at his shell.
Ran RunSysopCommand(const std::string& door_directory, const std::string& option) {
  // A Door of its own on a directory that another Door may be using at the same moment, so the
  // command sees that caller's live files.
  Door run(door_directory);
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  options.drop_argument = false;
  options.extra_arguments = {option};
  run.Start(options);
  // The output is taken only once the program has ended, so it is complete. With the sysop set to
  // kNone, standard output is read from line_bytes.
  const int code = run.WaitForExit();
  return {code, run.line_bytes, run.error_output};
}

// Two nodes: Ann on line 1, Bob on line 2.
struct TwoNodeBoard {
  TwoNodeBoard() {
    // The system directory is a sibling of the door directory, not inside it.
    const std::string bbs = ann.door_directory() + "/../bbs";
    std::filesystem::create_directory(bbs);
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // a door can start and read the file.
    std::ofstream(bbs + "/USERON.BBS", std::ios::binary)
        << host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
               host::OnlineRecord("Bob Other", 2, 38400, "Hilltop", 0);
    // Configuration and player file are written once, through ann; bob works in the same directory
    // and finds them there.
    ann.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs, 2));
    ann.WriteDoorFile("ZARVO.NAM", PlayerFile(kPlayers));
    Caller second;
    second.name = "Bob Other";
    // Bob needs drop files that name him and his line, while Ann runs with the ones her Door
    // already has.
    bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(second));
    bob.WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 1));
  }
  // Members are initialised in the order of declaration, and bob takes his directory from ann, so
  // ann must stay first.
  Door ann;
  Door bob{ann.door_directory()};
};

// One row of zarvo --who.
std::string WhoRow(const std::string& node, const std::string& caller, const std::string& dog,
                   const std::string& where) {
  // The row is tied to the start of a line and to the date and time at its end, so a match covers
  // the whole row. Only spaces may stand between the columns: "race" therefore doesn't match a row
  // that says "two-node race". The arguments go into the pattern unescaped, so a name with a
  // character special to regular expressions would need escaping.
  return "(^|\n)" + node + " +" + caller + " +" + dog + " +" + where +
         R"( +\d{4}-\d\d-\d\d \d\d:\d\d\n)";
}

constexpr char kWhoHeader[] = "Node  Caller ";

// --- zarvo --who ---

TEST(Who, ListsBothCallersOfATwoNodeVisitAndWhereEachIs) {
  TwoNodeBoard board;
  board.ann.Start();
  ASSERT_TRUE(host::ReachMenu(board.ann)) << board.ann.Describe();
  board.bob.Start();
  ASSERT_TRUE(host::ReachRoom(board.bob));

  Ran who = RunSysopCommand(board.ann.door_directory(), "--who");
  EXPECT_EQ(who.exit_code, 0) << who.errors;
  // rfind with position 0 can match only at the very start, so this says that the output begins
  // with the header.
  EXPECT_EQ(who.output.rfind(kWhoHeader, 0), 0u) << who.output;
  EXPECT_TRUE(std::regex_search(who.output, std::regex(WhoRow("1", "Ann Caller", "Rex", "menu"))))
      << who.output;
  EXPECT_TRUE(std::regex_search(who.output, std::regex(WhoRow("2", "Bob Other", "Fido", "room"))))
      << who.output;
  // Three line ends: the header and one row for each caller, with no stale or doubled row.
  EXPECT_EQ(std::count(who.output.begin(), who.output.end(), '\n'), 3) << who.output;

  // Both in the room, both waiting for the race to start.
  ASSERT_TRUE(host::EnterRoom(board.ann));
  // The race waits for a key once both are ready, which holds both callers in this state while
  // --who runs. Ann's space further down sets it going.
  ASSERT_TRUE(host::BothReady(board.ann, board.bob));
  who = RunSysopCommand(board.ann.door_directory(), "--who");
  EXPECT_TRUE(
      std::regex_search(who.output, std::regex(WhoRow("1", "Ann Caller", "Rex", "two-node race"))))
      << who.output;
  EXPECT_TRUE(
      std::regex_search(who.output, std::regex(WhoRow("2", "Bob Other", "Fido", "two-node race"))))
      << who.output;

  board.ann.Send(" ");
  // Both lines are followed to the end of the race before either gets another key; each wait may
  // take 20 seconds.
  for (Door* door : {&board.ann, &board.bob}) {
    ASSERT_TRUE(host::scripts::Await(*door, host::scripts::kRaceEnd, 20000));
  }
  for (Door* door : {&board.ann, &board.bob}) {
    door->Send("k");
    ASSERT_TRUE(door->WaitForCaller("Multi-Node Room Commands")) << door->Describe();
  }
  for (Door* door : {&board.ann, &board.bob}) ASSERT_TRUE(host::LeaveRoomAndDoor(*door));
  // Nobody is in: nothing at all.
  who = RunSysopCommand(board.ann.door_directory(), "--who");
  EXPECT_EQ(who.exit_code, 0);
  // With no caller even the header is left out.
  EXPECT_EQ(who.output, "");
  EXPECT_EQ(who.errors, "");
}

TEST(Who, TellsACallerOnHisWayInAndOnTheTrack) {
  Door door;
  door.WriteDoorFile("ZARVO.NAM", PlayerFile(kPlayers));
  StartOptions options;
  // The door halts at each of its waits until Resume() is called. That keeps it at a known place
  // while --who looks at it, however slow the machine is.
  options.stop_at_waits = true;
  options.wait_clock_rate = 200;
  door.Start(options);
  // At the title, before his first key.
  ASSERT_TRUE(door.PumpUntil(
      [&] { return door.StoppedAtWait() && door.caller.Contains(host::scripts::kAnyKey); }, 15000))
      << door.Describe();
  Ran who = RunSysopCommand(door.door_directory(), "--who");
  EXPECT_TRUE(
      std::regex_search(who.output, std::regex(WhoRow("1", "Ann Caller", "Rex", "arriving"))))
      << who.output;
  // On the track, the dogs running.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {host::scripts::kAnyKey, "\r"},
      {host::scripts::kMenuPrompt, "p"},
      {"How much time do you wish to bet?", "5\r"},
      {"race from [1,2,3,4,5]?", "3"},
      {"Press [A] to abort", " "}};
  // Each key is sent while the door is halted and only then is it resumed, so the key is already
  // there when the wait goes on. Both conditions are needed: the text alone could be on the screen
  // while the door is still running towards its wait.
  for (const auto& [shown, keys] : steps) {
    ASSERT_TRUE(
        door.PumpUntil([&] { return door.StoppedAtWait() && door.caller.Contains(shown); }, 15000))
        << shown << "\n"
        << door.Describe();
    door.Send(keys);
    door.Resume();
  }
  // The last space started the race, so the next halt is one on the track.
  ASSERT_TRUE(door.PumpUntil([&] { return door.StoppedAtWait(); }, 15000)) << door.Describe();
  who = RunSysopCommand(door.door_directory(), "--who");
  EXPECT_TRUE(std::regex_search(who.output, std::regex(WhoRow("1", "Ann Caller", "Rex", "race"))))
      << who.output;
  door.HangUp();
  // The door still halts at its waits after the hang-up and can't leave by itself, so it is
  // resumed again and again until it has ended. The bound of 2000 rounds keeps a door that never
  // ends from hanging the test.
  for (int wait = 0; wait < 2000 && !door.Ended(); ++wait) {
    door.Resume();
    door.PumpUntil([&] { return door.StoppedAtWait() || door.Ended(); }, 100);
  }
  EXPECT_NE(door.WaitForExit(), -1);
}

// --- zarvo --new-season ---

TEST(NewSeason, StartsTheCountsAfreshAndKeepsEachSeasonThatEnded) {
  Door door;
  // Kept as bytes, since the archived season must equal the old file exactly and not only hold the
  // same players.
  const std::string first_season = PlayerFile(kPlayers);
  door.WriteDoorFile("ZARVO.NAM", first_season);
  Ran run = RunSysopCommand(door.door_directory(), "--new-season");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output,
            "zarvo --new-season: new season: the races and wins of 3 dogs start afresh; the "
            "season that ended is kept as ZARVO.S01, and ZARVOTOP.ANS and ZARVOTOP.ASC are "
            "written anew.\n");
  EXPECT_EQ(door.DoorFile("ZARVO.S01"), first_season);
  std::vector<Player> afresh = kPlayers;
  for (Player& player : afresh) player.races = player.wins = 0;
  const std::string second_season = door.DoorFile("ZARVO.NAM");
  EXPECT_EQ(Players(second_season), afresh);
  // Only the counts changed: the placeholder, the names and the shapes are
  // as they were, byte for byte.
  ASSERT_EQ(second_season.size(), first_season.size());
  // Skips bytes 49 to 60 of each record after the placeholder, the two counts; for the first
  // player those are file bytes 114 to 125. The size check before this loop keeps the index within
  // both strings.
  for (size_t at = 0; at < first_season.size(); ++at) {
    const size_t in_record = at % 65;
    if (at >= 65 && in_record >= 49 && in_record < 61) continue;
    EXPECT_EQ(second_season[at], first_season[at]) << "byte " << at;
  }
  const std::string bulletin = door.DoorFile("ZARVOTOP.ASC");
  EXPECT_NE(bulletin.find("The Barkmoor BBS"), std::string::npos) << bulletin;
  // A dog without races shows 0%, the case where wins over races would divide by zero.
  EXPECT_TRUE(std::regex_search(bulletin, std::regex("Ann Caller +Rex +0 +0 +0%"))) << bulletin;
  EXPECT_NE(door.DoorFile("ZARVO.LOG").find("new season: the races and wins of 3 dogs"),
            std::string::npos);

  // A season later the next one is kept, the first stays.
  run = RunSysopCommand(door.door_directory(), "--new-season");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.output.find("kept as ZARVO.S02"), std::string::npos) << run.output;
  // The second archive is the file as the first run left it, all counts at 0: a season in which
  // nobody raced is kept too.
  EXPECT_EQ(door.DoorFile("ZARVO.S02"), second_season);
  EXPECT_EQ(door.DoorFile("ZARVO.S01"), first_season);
}

TEST(NewSeason, IsRefusedWhileACallerIsInTheDoor) {
  Door door;
  const std::string season = PlayerFile(kPlayers);
  door.WriteDoorFile("ZARVO.NAM", season);
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  const Ran refused = RunSysopCommand(door.door_directory(), "--new-season");
  // The refusal has its own non-zero status, so a script can tell it from a season that was
  // started.
  EXPECT_EQ(refused.exit_code, 75);
  EXPECT_EQ(refused.errors,
            "zarvo --new-season: Ann Caller (node 1) is in the door now; the season goes on. "
            "Run it again when nobody is (zarvo --who tells).\n");
  // A refused run must leave no trace: the counts stay and no archive appears.
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"), season);
  EXPECT_FALSE(door.DoorFileExists("ZARVO.S01"));

  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  // The caller's program must have ended before the second try, or he would still count as in the
  // door.
  ASSERT_EQ(door.WaitForExit(), 0);
  EXPECT_EQ(RunSysopCommand(door.door_directory(), "--new-season").exit_code, 0);
  EXPECT_TRUE(door.DoorFileExists("ZARVO.S01"));
}

// --- zvconfig --players ---

// A key or keys the sysop types once the screen shows a text.
struct Step {
  const char* shown;
  const char* keys;
};

// Returns once the search prompt is up, so that Play() can begin with a step that waits for "Find:
// ". It returns void because ASSERT needs that.
void StartPlayersScreen(Door& door) {
  StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.line = host::Line::kLocal;
  options.drop_argument = false;
  options.extra_arguments = {"--players"};
  door.Start(options);
  ASSERT_TRUE(door.WaitForSysop("Find: ")) << door.Describe();
}

// Waits for each text before typing, so no key reaches a screen it wasn't meant for. A part of the
// text is enough, such as "(y/N)? " for any of the questions. Nothing is awaited after the last
// keys: the caller has to wait for their effect.
void Play(Door& door, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    ASSERT_TRUE(door.WaitForSysop(step.shown)) << "no \"" << step.shown << "\"\n"
                                               << door.Describe();
    door.Send(step.keys);
  }
}

// The base comes first in the braces of each case, which is why the name stands in braces of its
// own.
struct EditCase : host::Labelled {
  std::vector<Step> steps;  // from the first Find to the card shown again
  std::vector<Player> after;
};

class PlayersScreen : public ::testing::TestWithParam<EditCase> {};

TEST_P(PlayersScreen, ChangesExactlyWhatItSays) {
  Door door;
  door.WriteDoorFile("ZARVO.NAM", PlayerFile(kPlayers));
  StartPlayersScreen(door);
  Play(door, GetParam().steps);
  // Each case ends back at the search prompt, where an empty entry leaves the program. The file is
  // read only after the exit.
  ASSERT_TRUE(door.WaitForSysop("Find: ")) << door.Describe();
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(Players(door.DoorFile("ZARVO.NAM")), GetParam().after);
  // Players() skips the placeholder, so a deletion or rewrite that damaged it would go unseen
  // without this line.
  EXPECT_EQ(door.DoorFile("ZARVO.NAM").substr(0, 65), host::PlaceholderRecord());
}

// Built from kPlayers, which must be defined above it: objects at namespace scope in one source
// file are initialised in order of definition.
const std::vector<Player> kAnnReset = {{"Ann Caller", "Rex", 0, 0}, kPlayers[1], kPlayers[2]};

// The searches show that any part of a name matches in either case: "ann", "ANN" and "caller" all
// find Ann, and "er" finds two players, of whom 2 is Bob. "Ace of Spades!" is cut to its first 12
// characters, "Ace of Spade". A deletion leads straight back to the search, as there is no card
// left to quit, so that case has no "q" step. The last case declines, gives a blank-padded name
// that is refused and searches in vain, and the file must come out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Edits, PlayersScreen,
    ::testing::Values(EditCase{{"RenameTheDog"},
                               {{"Find: ", "ann\r"},
                                {"Choice: ", "n"},
                                {"New name for Rex [12 Chars Max]: ", "Ace of Spades!\r"},
                                {"Rename Rex to Ace of Spade (y/N)? ", "y"},
                                {"Rex is now Ace of Spade.", " "},
                                {"Dog:          Ace of Spade", "q"}},
                               {{"Ann Caller", "Ace of Spade", 12, 7}, kPlayers[1], kPlayers[2]}},
                      EditCase{{"ResetTheDog"},
                               {{"Find: ", "ANN\r"},
                                {"Choice: ", "r"},
                                {"Reset Rex's 12 races and 7 wins to 0 (y/N)? ", "y"},
                                {"Rex starts afresh: 0 races, 0 wins.", " "},
                                {"Races:        0", "q"}},
                               kAnnReset},
                      EditCase{{"DeleteThePlayer"},
                               {{"Find: ", "caller\r"},
                                {"Choice: ", "d"},
                                {"Delete Ann Caller and his dog Rex from ZARVO.NAM (y/N)? ", "y"},
                                {"Ann Caller is deleted", " "}},
                               {kPlayers[1], kPlayers[2]}},
                      EditCase{{"OneOfSeveralFound"},
                               {{"Find: ", "er\r"},
                                {"Which one [1-2], or Enter for none: ", "2"},
                                {"Dog:          Fido", "r"},
                                {"Reset Fido's 5 races and 2 wins to 0 (y/N)? ", "Y"},
                                {"Fido starts afresh", " "},
                                {"Wins:         0", "q"}},
                               {kPlayers[0], {"Bob Other", "Fido", 0, 0}, kPlayers[2]}},
                      EditCase{{"DeclinedAndNoName"},
                               {{"Find: ", "Carl\r"},
                                {"Choice: ", "d"},
                                {"(y/N)? ", "n"},
                                {"Choice: ", "n"},
                                {"New name for Spot", "  X \r"},
                                {"That is no name for a dog", " "},
                                {"Choice: ", "q"},
                                {"Find: ", "nobody\r"},
                                {"No player's name holds \"nobody\".", " "}},
                               kPlayers}),
    host::CaseName());

TEST(PlayersScreen, LeavesAPlayerInTheDoorAsHeIsAndSaysSo) {
  Door ann;
  ann.WriteDoorFile("ZARVO.NAM", PlayerFile(kPlayers));
  ann.Start();
  ASSERT_TRUE(host::ReachMenu(ann)) << ann.Describe();
  // The sysop's program runs in Ann's directory while her door is still open, and stays up until
  // the end of the test.
  Door sysop(ann.door_directory());
  StartPlayersScreen(sysop);
  // The card already says she is in, yet the question is still asked; the refusal comes only after
  // the "y".
  Play(sysop, {{"Find: ", "ann\r"}, {"In the door:  yes", "d"}, {"(y/N)? ", "y"}});
  ASSERT_TRUE(sysop.WaitForSysop("Ann Caller is in the door now: nothing changes until he leaves."))
      << sysop.Describe();
  Play(sysop, {{"Press any key", " "}, {"Choice: ", "r"}, {"(y/N)? ", "y"}});
  ASSERT_TRUE(sysop.WaitForSysop("is in the door now")) << sysop.Describe();
  EXPECT_EQ(Players(ann.DoorFile("ZARVO.NAM")), kPlayers);

  // Once she has left, she can be deleted.
  ASSERT_TRUE(host::QuitFromMenu(ann)) << ann.Describe();
  ASSERT_EQ(ann.WaitForExit(), 0);
  // The same sysop session goes on: the card drawn after the key press must show that she has
  // left, without a restart of the program.
  Play(sysop, {{"Press any key", " "},
               {"In the door:  no", "d"},
               {"(y/N)? ", "y"},
               {"Ann Caller is deleted", " "},
               {"Find: ", "\r"}});
  ASSERT_EQ(sysop.WaitForExit(), 0) << sysop.Describe();
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(Players(ann.DoorFile("ZARVO.NAM")), (std::vector<Player>{kPlayers[1], kPlayers[2]}));
}

// Bob races while the sysop deletes Ann, whose record lies before his: his
// record moves up, and his visit still saves its race there; nobody else's
// record changes.
TEST(PlayersScreen, AVisitInProgressLosesNothing) {
  Door bob;
  bob.WriteDoorFile("ZARVO.NAM", PlayerFile(kPlayers));
  Caller caller;
  caller.name = "Bob Other";
  // Replaces the default caller, Ann, who is the one to be deleted.
  bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
  bob.Start();
  // Bob must be in the door before the deletion, so that his visit began while his record was the
  // second, at byte 130.
  ASSERT_TRUE(host::ReachMenu(bob)) << bob.Describe();

  Door sysop(bob.door_directory());
  StartPlayersScreen(sysop);
  Play(sysop, {{"Find: ", "ann\r"},
               {"Choice: ", "d"},
               {"(y/N)? ", "y"},
               {"Ann Caller is deleted", " "},
               {"Find: ", "\r"}});
  ASSERT_EQ(sysop.WaitForExit(), 0) << sysop.Describe();
  // Bob's record now starts at byte 65 and Carl's at 130, where Bob's was. A save to the old place
  // would overwrite Carl.
  ASSERT_EQ(Players(bob.DoorFile("ZARVO.NAM")), (std::vector<Player>{kPlayers[1], kPlayers[2]}));

  ASSERT_TRUE(host::RunRace(bob, 5, 2));
  bob.Send("k");
  ASSERT_TRUE(host::QuitFromMenu(bob)) << bob.Describe();
  ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
  const std::vector<Player> after = Players(bob.DoorFile("ZARVO.NAM"));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].owner, "Bob Other");
  // The 5 races he had and the one just run.
  EXPECT_EQ(after[0].races, 6u);
  // The outcome of the race isn't fixed, so he has 2 or 3 wins; the check only rules out that
  // earlier ones were lost.
  EXPECT_GE(after[0].wins, 2u);
  // Carl's record lies where Bob's used to be, so this is the check that catches a save to the old
  // position.
  EXPECT_EQ(after[1], kPlayers[2]);
}

// --- zvconfig --show ---

TEST(Show, PrintsEachSettingWithWhatTheDoorAccepts) {
  Door door;
  // The 0 races per day lie outside 1 to 999 and bring out the extra line; the small "q" shows
  // that either case is taken.
  door.WriteDoorFile(
      "ZARVO.CFG", host::TextFile({"The Barkmoor BBS", "0", "60", "2", "1", "q", "/var/bbs", "2"}));
  StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.sysop = host::Sysop::kNone;
  options.drop_argument = false;
  options.extra_arguments = {"--show"};
  door.Start(options);
  // A setting that is out of range is reported in the text, not by the exit status.
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.line_bytes,
            "ZARVO.CFG's settings, and what the door accepts:\n"
            "1  Bulletin Board Name       \"The Barkmoor BBS\"    any text; its first 80 "
            "characters\n"
            "2  Maximum Races Per Day     \"0\"                   1 to 999\n"
            "                             out of range: the door stops\n"
            "3  Max Winnings Per Day      \"60\"                  1 to 999\n"
            "4  Winning Pay-Off Ratio     \"2\"                   0 to 31\n"
            "5  2nd Place Pay-Off Ratio   \"1\"                   0 to 31\n"
            "6  BBS Software Type         \"q\" QuickBBS          R, Q or S, in either case "
            "(RemoteAccess, QuickBBS, SuperBBS)\n"
            "7  Path to system files      \"/var/bbs\"            the directory that holds "
            "USERON.BBS; its first 80 characters\n"
            "8  Number of System Nodes    \"2\"                   -32768 to 32767; 2 or more is a "
            "multi-node board\n");
  EXPECT_EQ(door.error_output, "");
  // Showing the settings must not write them back, not even the bad value.
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"),
            host::TextFile({"The Barkmoor BBS", "0", "60", "2", "1", "q", "/var/bbs", "2"}));
}

// README: any way out of ZVCONFIG but Quit leaves ZARVO.CFG as it was, with
// the exit status zvconfig(8) gives: 0 for a hang-up or SIGTERM, 1 for SIGINT.
TEST(Show, ZvconfigStoppedOtherwiseThanByQuitLeavesTheSettings) {
  for (const auto& [signal_number, exit_status] :
       {std::pair{SIGINT, 1}, {SIGTERM, 0}, {SIGHUP, 0}}) {
    Door door;
    const std::string settings = door.DoorFile("ZARVO.CFG");
    StartOptions options;
    options.program = ZVCONFIG_BINARY;
    options.line = host::Line::kLocal;
    options.drop_argument = false;
    door.Start(options);
    ASSERT_TRUE(door.WaitForSysop("Quit Config Program")) << door.Describe();
    // Enter takes the entry the menu opens on, the name of the BBS.
    door.Send("\r");
    ASSERT_TRUE(door.WaitForSysop("Enter the name of your BBS:")) << door.Describe();
    door.Send("Another Name\r");
    // The signal is sent only when the menu is back, so the new name has been accepted by then.
    // Sent earlier, it might come before there was a change to lose.
    ASSERT_TRUE(door.WaitForSysop("Please select an option.")) << door.Describe();
    door.Signal(signal_number);
    EXPECT_EQ(door.WaitForExit(), exit_status) << signal_number;
    // The file must still hold the old name: the edit alone doesn't reach it.
    EXPECT_EQ(door.DoorFile("ZARVO.CFG"), settings) << signal_number;
  }
}

}  // namespace
