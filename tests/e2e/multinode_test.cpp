// A multi-node board through the real doors: presence, the lists, paging,
// the room and the two-node race, with two doors sharing one directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::PresenceRecord;
using host::StartOptions;
using host::scripts::kAnyKey;
using host::scripts::kBothReady;

constexpr char kRoomTitle[] = "Multi-Node Room Commands";
constexpr char kMenuTitle[] = "Main Menu Commands";
constexpr char kNoOneToRace[] = "There are no users in this room to race!";

// Two nodes: Ann on line 1, Bob on line 2, the BBS's files beside the door's.
class Board {
 public:
  explicit Board(const std::string& online = "") : first_(std::make_unique<Door>()) {
    bbs_ = first_->door_directory() + "/../bbs";
    std::filesystem::create_directory(bbs_);
    WriteOnline(online.empty() ? host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
                                     host::OnlineRecord("Bob Other", 2, 0, "Hilltop", 1)
                               : online);
    first_->WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs_, 2));
    second_ = std::make_unique<Door>(first_->door_directory());
    Caller bob;
    bob.name = "Bob Other";
    second_->WriteDropFile("EXITINFO.BBS", host::ExitInfo(bob));
    second_->WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 1));
    const std::string names = host::PlaceholderRecord() +
                              host::PlayerRecord("Ann Caller", "Rex", 0, 0) +
                              host::PlayerRecord("Bob Other", "Fido", 0, 0);
    first_->WriteDoorFile("ZARVO.NAM", names);
  }

  void RemoveBbsFile(const std::string& name) { std::filesystem::remove_all(bbs_ + "/" + name); }
  void MakeBbsDirectory(const std::string& name) {
    std::filesystem::create_directory(bbs_ + "/" + name);
  }
  void WriteOnline(const std::string& records) {
    std::ofstream(bbs_ + "/USERON.BBS", std::ios::binary | std::ios::trunc) << records;
  }
  std::string BbsFile(const std::string& name) const {
    std::ifstream in(bbs_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool BbsFileExists(const std::string& name) const {
    return std::filesystem::exists(bbs_ + "/" + name);
  }

  Door& ann() { return *first_; }
  Door& bob() { return *second_; }

 private:
  std::unique_ptr<Door> first_;
  std::unique_ptr<Door> second_;
  std::string bbs_;
};

void StartInRoom(Door& door, const StartOptions& options = {}) {
  door.Start(options);
  ASSERT_TRUE(host::ReachRoom(door));
}

// Ann and Bob on a board that keeps no USERON.BBS and whose system directory
// is not there, as under ENiGMA½ with ZVCONFIG's default C:\RA: each comes
// with a DOOR32.SYS that names his node.
class Door32Board {
 public:
  Door32Board() : first_(std::make_unique<Door>()) {
    first_->WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig("C:\\RA", 2));
    first_->WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                           host::PlayerRecord("Ann Caller", "Rex", 0, 0) +
                                           host::PlayerRecord("Bob Other", "Fido", 0, 0));
    second_ = std::make_unique<Door>(first_->door_directory());
    HandOver(*first_, host::Door32Lines(2, 0, 1));
    std::vector<std::string> bob = host::Door32Lines(2, 0, 2);
    bob[5] = "Robert Other";
    bob[6] = "Bob Other";
    HandOver(*second_, bob);
  }
  Door& ann() { return *first_; }
  Door& bob() { return *second_; }

 private:
  static void HandOver(Door& door, const std::vector<std::string>& lines) {
    door.RemoveDropFile("DORINFO1.DEF");
    door.RemoveDropFile("EXITINFO.BBS");
    door.WriteDropFile("DOOR32.SYS", host::TextFile(lines));
  }
  std::unique_ptr<Door> first_;
  std::unique_ptr<Door> second_;
};

// A message that stays two seconds of the door's sped-up clock, or a page
// its few seconds, is read before it goes: the door waits at each of its
// waits until the test has looked, and goes on only while it is pumped.
StartOptions Watched() {
  StartOptions options;
  options.seen_at_each_wait = true;
  return options;
}

size_t Bells(const Door& door) {
  return static_cast<size_t>(std::count(door.line_bytes.begin(), door.line_bytes.end(), '\a'));
}

bool RowShows(Door& door, int row, const std::string& text) {
  return door.PumpUntil([&] { return door.caller.Row(row).find(text) != std::string::npos; });
}

TEST(Presence, ACallerIsInTheDoorFromStartToEnd) {
  Board board;
  Door& ann = board.ann();
  ann.WriteDoorFile("START.ZVM", "");  // left over from an earlier race
  ann.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  ann.Start();
  ASSERT_TRUE(ann.WaitForCaller(kAnyKey)) << ann.Describe();
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Ann Caller", 1) + PresenceRecord("Vacant Line", 0));
  ann.Send("k");
  ASSERT_EQ(ann.WaitForExit(), 0) << ann.Describe();
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Vacant Line", 0) + PresenceRecord("Vacant Line", 0));
  EXPECT_FALSE(ann.DoorFileExists("START.ZVM"));
}

TEST(Presence, ACallerOnNoLineStopsTheDoorBeforeTheLineOpens) {
  Board board(host::OnlineRecord("Somebody Else", 1, 2400, "Far", 0));
  Door& ann = board.ann();
  const std::string exit_info = ann.DropFile("EXITINFO.BBS");
  ann.Start();
  ASSERT_EQ(ann.WaitForExit(), 100) << ann.Describe();
  EXPECT_TRUE(ann.sysop.Contains("USERON.BBS")) << ann.Describe();
  EXPECT_TRUE(ann.line_bytes.empty());
  EXPECT_EQ(ann.DropFile("EXITINFO.BBS"), exit_info);
}

TEST(Room, ListsPagingAndTheRoomsRefusal) {
  Board board;
  Door& ann = board.ann();
  StartInRoom(ann);
  EXPECT_TRUE(ann.caller.Contains("[P] Page Node #2"));
  EXPECT_TRUE(ann.caller.Contains("Multi-Node Dog Racing System"));

  ann.Send("r");  // Bob is not in the room
  ASSERT_TRUE(ann.WaitForCaller("There are no users in this room to race!")) << ann.Describe();
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();

  ann.Send("o");
  ASSERT_TRUE(ann.WaitForCaller("Press Any Key...")) << ann.Describe();
  EXPECT_TRUE(ann.caller.Contains("Users currently on The Barkmoor BBS"));
  EXPECT_TRUE(
      ann.caller.Contains("User Name                         Line  Baud  Disturb  City/State"));
  EXPECT_EQ(ann.caller.Cells(6, 1, 64),
            "Ann Caller                         01   38400    Y     Barkmoor ");
  EXPECT_EQ(ann.caller.Cells(7, 1, 63),
            "Bob Other                          02   Local    N     Hilltop ");
  ann.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();

  ann.Send("w");
  ASSERT_TRUE(ann.WaitForCaller("Press Any Key...")) << ann.Describe();
  EXPECT_TRUE(ann.caller.Contains("Users currently using The Barkmoor BBS Dog Track"));
  EXPECT_EQ(ann.caller.Cells(6, 1, 65),
            "Ann Caller                         01   Multi-Node Room        No");
  ann.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();

  // Bob does not wish to be disturbed: asked first, refused after Y.
  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("Would you like to invite node #2 into Zarvo for a race (Y/N)? "))
      << ann.Describe();
  ann.Send("xy");
  ASSERT_TRUE(ann.WaitForCaller("Sorry, node #2 does not wish to be disturbed.")) << ann.Describe();
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(board.BbsFileExists("NODE02.RA"));

  board.WriteOnline(host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
                    host::OnlineRecord("Bob Other", 2, 0, "Hilltop", 7));
  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("(Y/N)? ")) << ann.Describe();
  ann.Send("Y");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("2PAGE.ZVM"));  // Bob is not in the door
  EXPECT_EQ(board.BbsFile("NODE02.RA"),
            "\r\n"
            "A Message From Ann Caller's Dog \"Rex\" on Node #1\r\n"
            "\r\n"
            "\xd6\xd2O : Hello there, sorry for disturbing you!\r\n"
            "\r\n"
            "     Ann Caller has requested an on-line multi-node race with you\r\n"
            "inside the Zarvo door.  To accept this challenge, please enter the Zarvo\r\n"
            "Door and select the \"Multi-Node Room\" command from the menu.\r\n"
            "\r\n"
            "Press [ENTER] to Continue.\x01\r\n");

  board.WriteOnline(host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
                    host::OnlineRecord("", 0, 0, "", 0));
  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("Sorry, there is not a user on node #2 to page."))
      << ann.Describe();
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  EXPECT_FALSE(ann.DoorFileExists("1INROOM.ZVM"));
}

// ENiGMA½ with C:\RA: the page cannot be left for the BBS, which is said on
// the paging caller's message line and in the log, and his visit goes on;
// Bob, in the door at the main menu, hears the bell and reads the page on
// the menu's message line, which shows its title again after his next key.
TEST(Paging, IntoASystemDirectoryThatIsNotThereReachesTheCallerInTheDoor) {
  Door32Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann, Watched());
  bob.Start(Watched());
  ASSERT_TRUE(host::ReachMenu(bob)) << bob.Describe();
  const size_t bells = Bells(bob);

  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("Would you like to invite node #2 into Zarvo for a race (Y/N)? "))
      << ann.Describe();
  ann.Send("y");
  ASSERT_TRUE(ann.WaitForCaller("Node #2 has your page in Zarvo; the BBS could not take it."))
      << ann.Describe();
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();

  ASSERT_TRUE(RowShows(bob, 16, "Ann Caller on node #1 pages you for a race!")) << bob.Describe();
  EXPECT_GT(Bells(bob), bells);
  EXPECT_TRUE(bob.PumpUntil([&] { return bob.caller.CursorRow() == 23; }));  // at the prompt
  EXPECT_FALSE(bob.DoorFileExists("2PAGE.ZVM"));
  bob.Send("x");  // no command
  ASSERT_TRUE(RowShows(bob, 16, kMenuTitle)) << bob.Describe();
  EXPECT_EQ(bob.caller.Row(16).find("pages you"), std::string::npos);

  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::QuitFromMenu(bob)) << bob.Describe();
  ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
  const std::string log = ann.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(" node 1  page for node 2 not written for the BBS: file error "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" node 2  page from Ann Caller on node 1 shown"), std::string::npos) << log;
}

// On a RemoteAccess board the page goes to the BBS as ever, and to Bob in
// the room too; a NODE02.RA that cannot be written, with Bob not in the door,
// is a message and a log line.
TEST(Paging, ReachesTheCallerInTheRoomAndTheBbs) {
  Board board(host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
              host::OnlineRecord("Bob Other", 2, 0, "Hilltop", 0));
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann, Watched());
  board.MakeBbsDirectory("NODE02.RA");
  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("(Y/N)? ")) << ann.Describe();
  ann.Send("y");
  ASSERT_TRUE(ann.WaitForCaller("Sorry, the BBS could not take your page to node #2."))
      << ann.Describe();
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("2PAGE.ZVM"));
  board.RemoveBbsFile("NODE02.RA");

  StartInRoom(bob, Watched());
  const size_t bells = Bells(bob);
  ann.Send("p");
  ASSERT_TRUE(ann.WaitForCaller("(Y/N)? ")) << ann.Describe();
  ann.Send("y");
  ASSERT_TRUE(ann.PumpUntil([&] { return ann.DoorFileExists("2PAGE.ZVM"); })) << ann.Describe();
  ASSERT_TRUE(RowShows(bob, 16, "Ann Caller on node #1 pages you for a race!")) << bob.Describe();
  EXPECT_GT(Bells(bob), bells);
  ASSERT_TRUE(RowShows(ann, 16, kRoomTitle)) << ann.Describe();
  EXPECT_EQ(
      board.BbsFile("NODE02.RA").find("\r\nA Message From Ann Caller's Dog \"Rex\" on Node #1\r\n"),
      0u);
  bob.Send("k");  // no command
  ASSERT_TRUE(RowShows(bob, 16, kRoomTitle)) << bob.Describe();
  EXPECT_EQ(bob.caller.Row(16).find("pages you"), std::string::npos);
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
  const std::string log = ann.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(" node 1  page for node 2 not written for the BBS: file error "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" node 1  page for node 2 left in the door directory"), std::string::npos)
      << log;
}

// A door directory that takes no page (full, or read-only; here a directory
// stands in the page's place while Bob's door is held at a wait): the paging
// caller reads so on his message line, with whether the BBS has it, and Bob
// in the room is shown nothing.
TEST(Paging, APageThatCannotBeLeftInTheDoorIsSaid) {
  Board board(host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
              host::OnlineRecord("Bob Other", 2, 0, "Hilltop", 0));
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(bob, Watched());
  StartInRoom(ann, Watched());
  std::filesystem::create_directory(ann.door_directory() + "/2PAGE.ZVM");
  const size_t bells = Bells(bob);
  const struct {
    bool bbs_takes_it;
    const char* told;
  } pages[] = {
      {true, "Your page could not be left for node #2 in Zarvo; the BBS has it."},
      {false, "Sorry, your page to node #2 could not be left anywhere."},
  };
  for (const auto& page : pages) {
    if (!page.bbs_takes_it) {
      board.RemoveBbsFile("NODE02.RA");
      board.MakeBbsDirectory("NODE02.RA");
    }
    ann.Send("p");
    ASSERT_TRUE(ann.WaitForCaller("(Y/N)? ")) << ann.Describe();
    ann.Send("y");
    ASSERT_TRUE(RowShows(ann, 16, page.told)) << ann.Describe();
    ASSERT_TRUE(RowShows(ann, 16, kRoomTitle)) << ann.Describe();
    if (page.bbs_takes_it) {
      EXPECT_EQ(board.BbsFile("NODE02.RA").find("\r\nA Message From Ann Caller's Dog"), 0u);
    }
  }
  std::filesystem::remove(ann.door_directory() + "/2PAGE.ZVM");
  bob.Send("w");
  ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
  bob.Send("k");
  ASSERT_TRUE(RowShows(bob, 16, kRoomTitle)) << bob.Describe();
  EXPECT_EQ(Bells(bob), bells);
  EXPECT_EQ(bob.line_bytes.find("pages you"), std::string::npos);
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
  const std::string log = ann.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(" node 1  page for node 2 not left: 2PAGE.ZVM cannot be written"),
            std::string::npos)
      << log;
}

// A stop on a file error in the room first leaves the node as a normal end
// does: the other node neither lists the caller nor can race him.
TEST(Presence, AFileErrorInTheRoomLeavesNoGhost) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann);
  StartInRoom(bob);
  board.RemoveBbsFile("USERON.BBS");
  ann.Send("o");
  ASSERT_EQ(ann.WaitForExit(), 2) << ann.Describe();
  EXPECT_TRUE(ann.sysop.Contains("USERON.BBS")) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("1INROOM.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists(".zarvo-lock-node-1"));
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Vacant Line", 0) + PresenceRecord("Bob Other", 2));

  bob.Send("w");
  ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
  EXPECT_EQ(bob.caller.Cells(6, 1, 65),
            "Bob Other                          02   Multi-Node Room        No");
  EXPECT_EQ(bob.caller.Cells(7, 1, 10), std::string(10, ' '));
  bob.Send("k");
  ASSERT_TRUE(bob.WaitForCaller(kRoomTitle)) << bob.Describe();
  bob.Send("r");
  ASSERT_TRUE(bob.WaitForCaller(kNoOneToRace)) << bob.Describe();
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
}

TEST(NodeRace, BothScreensRunTheSameRaceWithOneWinner) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann);
  StartInRoom(bob);

  bob.Send("w");
  ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
  EXPECT_EQ(bob.caller.Cells(7, 1, 65),
            "Bob Other                          02   Multi-Node Room        No");
  bob.Send("k");
  ASSERT_TRUE(bob.WaitForCaller(kRoomTitle)) << bob.Describe();

  ASSERT_TRUE(host::RaceTwoNodes(ann, bob));
  const std::string ann_result = ann.caller.Row(16);
  const std::string bob_result = bob.caller.Row(16);
  const bool ann_won = ann_result.find("Node #1!  Congratulations! You won!") != std::string::npos;
  const bool bob_won = bob_result.find("Node #2!  Congratulations! You won!") != std::string::npos;
  EXPECT_NE(ann_won, bob_won) << ann_result << "\n" << bob_result;
  EXPECT_NE(ann_result.find(ann_won ? "You won!" : "Node #2!  Sorry, you did not win."),
            std::string::npos);
  EXPECT_NE(bob_result.find(bob_won ? "You won!" : "Node #1!  Sorry, you did not win."),
            std::string::npos);
  // Both screens show the same finish.
  EXPECT_EQ(ann.caller.Row(6), bob.caller.Row(6));
  EXPECT_EQ(ann.caller.Row(8), bob.caller.Row(8));
  EXPECT_TRUE(ann.DoorFileExists("START.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists("1READY.ZVM"));
  ann.Send("k");
  bob.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  ASSERT_TRUE(bob.WaitForCaller(kRoomTitle)) << bob.Describe();
  EXPECT_TRUE(ann.PumpUntil([&] { return !ann.DoorFileExists("START.ZVM"); }));
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Vacant Line", 0) + PresenceRecord("Vacant Line", 0));
  // Each node's log tells the one result.
  const std::string log = ann.DoorFile("ZARVO.LOG");
  const std::string won = std::string(": node ") + (ann_won ? "1" : "2") + " won\n";
  EXPECT_NE(log.find(" node 1  two-node race against node 2" + won), std::string::npos) << log;
  EXPECT_NE(log.find(" node 2  two-node race against node 1" + won), std::string::npos) << log;
}

TEST(NodeRace, AnAbortOnAWaitingNodeRemovesItsReadyFlag) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann);
  StartInRoom(bob);
  ann.Send("r");
  ASSERT_TRUE(ann.WaitForCaller("Waiting for Node #02.")) << ann.Describe();
  EXPECT_TRUE(ann.PumpUntil([&] { return ann.DoorFileExists("1READY.ZVM"); }));
  ann.Send("a");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("1READY.ZVM"));
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
}

enum class NodeTwo { kHangsUp, kIsKilled, kQuitsTheRoom };

struct LeavingCase : host::Labelled {
  NodeTwo does;
  const char* logged;  // what node 1 tells of node 2, or nothing
};

class NodeTwoLeaves : public ::testing::TestWithParam<LeavingCase> {};

// Node 1 waits for node 2, whose caller is in the room but has not asked for
// the race, and leaves it: the wait ends within a second of the door's
// clock, with a word, and node 1's caller is back at the room's prompt.
TEST_P(NodeTwoLeaves, NodeOnesWaitEndsWithAMessage) {
  const LeavingCase& test = GetParam();
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann, Watched());
  StartInRoom(bob);
  ann.Send("r");
  ASSERT_TRUE(ann.WaitForCaller("Waiting for Node #02.  Press [A] to Abort...")) << ann.Describe();
  ASSERT_TRUE(ann.PumpUntil([&] { return ann.DoorFileExists("1READY.ZVM"); }));
  switch (test.does) {
    case NodeTwo::kHangsUp:
      bob.HangUp();
      ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
      break;
    case NodeTwo::kIsKilled:
      bob.Signal(SIGKILL);
      ASSERT_EQ(bob.WaitForExit(), 1000 + SIGKILL);
      break;
    case NodeTwo::kQuitsTheRoom:
      ASSERT_TRUE(host::LeaveRoom(bob));
      break;
  }
  ASSERT_TRUE(ann.WaitForCaller("Node #02 has left the room.", 3000)) << ann.Describe();
  // Bob, on the sped-up clock, leaves before his menu times out.
  if (test.does == NodeTwo::kQuitsTheRoom) {
    ASSERT_TRUE(host::QuitFromMenu(bob)) << bob.Describe();
    ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
  }
  ASSERT_TRUE(RowShows(ann, 16, kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("1READY.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists("2INROOM.ZVM"));
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
            PresenceRecord("Vacant Line", 0) + PresenceRecord("Vacant Line", 0));
  const std::string log = ann.DoorFile("ZARVO.LOG");
  EXPECT_EQ(log.find(" node 1  node 2 has no door running: ") != std::string::npos,
            *test.logged != '\0')
      << log;
  EXPECT_NE(log.find(test.logged), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    TwoNodeRace, NodeTwoLeaves,
    ::testing::Values(
        LeavingCase{{"HeHangsUp"}, NodeTwo::kHangsUp, ""},
        LeavingCase{
            {"HisDoorIsKilled"},
            NodeTwo::kIsKilled,
            " node 1  node 2 has no door running: cleared 2INROOM.ZVM, its presence record"},
        LeavingCase{{"HeQuitsTheRoom"}, NodeTwo::kQuitsTheRoom, ""}),
    host::CaseName());

// Node 1 is waiting and its caller does nothing: two minutes later the
// wait ends the visit as every prompt does, and takes its flags along.
TEST(NodeRace, NodeOnesWaitTimesOutAfterTwoMinutesWithoutAKey) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartOptions ann_options;
  ann_options.movable_clock = true;
  StartInRoom(ann, ann_options);
  StartInRoom(bob);
  ann.Send("r");
  ASSERT_TRUE(ann.WaitForCaller("Waiting for Node #02.  Press [A] to Abort...")) << ann.Describe();
  ann.MoveClockOn(2 * 60);
  ASSERT_TRUE(ann.WaitForCaller("■ Keyboard 2 Minute Inactivity Timeout!")) << ann.Describe();
  ASSERT_EQ(ann.WaitForExit(), 0) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("1READY.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists("1INROOM.ZVM"));
  bob.Send("r");
  ASSERT_TRUE(bob.WaitForCaller(kNoOneToRace)) << bob.Describe();
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
}

// Node 2 reads the steps node 1 wrote a second after the start; one out of
// the range a step has is a file error naming the file, and node 2's stop
// leaves neither its flags nor its presence behind.
TEST(NodeRace, AStepOutOfRangeIsAFileErrorThatLeavesNoGhost) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann);
  // Node 2 opens the steps half a second late: time to spoil them.
  StartOptions bob_options;
  bob_options.wrapper = host::StraceFault("openat", "delay_enter=500000", {"RACENUMS.ZVM"});
  StartInRoom(bob, bob_options);
  ASSERT_TRUE(host::BothReady(ann, bob));
  ann.Send(" ");
  ASSERT_TRUE(ann.WaitForCaller("...and they're off!!")) << ann.Describe();
  std::string steps(400, '\0');
  steps[200] = '\xff';  // lane 2's first step: -1
  steps[201] = '\xff';
  ann.WriteDoorFile("RACENUMS.NEW", steps);
  std::filesystem::rename(ann.door_directory() + "/RACENUMS.NEW",
                          ann.door_directory() + "/RACENUMS.ZVM");

  ASSERT_EQ(bob.WaitForExit(), 106) << bob.Describe();
  EXPECT_TRUE(bob.sysop.Contains("file error 106 (invalid numeric format) on RACENUMS.ZVM"))
      << bob.Describe();
  EXPECT_FALSE(bob.DoorFileExists("2READY.ZVM"));
  EXPECT_FALSE(bob.DoorFileExists("2INROOM.ZVM"));
  EXPECT_EQ(bob.DoorFile("INDOOR.ZVM").substr(37), PresenceRecord("Vacant Line", 0));

  // Node 1 runs its race from the steps it drew.
  ASSERT_TRUE(ann.WaitForCaller(host::scripts::kRaceEnd, 20000)) << ann.Describe();
  ann.Send("k");
  ASSERT_TRUE(ann.WaitForCaller(kRoomTitle)) << ann.Describe();
  ann.Send("r");
  ASSERT_TRUE(ann.WaitForCaller(kNoOneToRace)) << ann.Describe();
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
}

// Node 2's door is killed while both nodes are ready: node 1's caller, when
// he presses the start key, is told node 2 has left and races no one.
TEST(NodeRace, NodeOnesStartKeyAfterNodeTwoIsKilledStartsNoRace) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann, Watched());
  StartInRoom(bob);
  ASSERT_TRUE(host::BothReady(ann, bob));
  bob.Signal(SIGKILL);
  ASSERT_EQ(bob.WaitForExit(), 1000 + SIGKILL);
  ann.Send(" ");
  ASSERT_TRUE(ann.WaitForCaller("Node #02 has left the race.")) << ann.Describe();
  ASSERT_TRUE(RowShows(ann, 16, kRoomTitle)) << ann.Describe();
  EXPECT_FALSE(ann.DoorFileExists("START.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists("1READY.ZVM"));
  EXPECT_FALSE(ann.DoorFileExists("2READY.ZVM"));
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
}

enum class NewCaller { kLooksWhoIsIn, kAsksForARace };

struct NewCallerCase : host::Labelled {
  NewCaller first;
};

class KilledNodeTwo : public ::testing::TestWithParam<NewCallerCase> {};

// Node 2's door is killed at "Both nodes are ready!" and node 1's caller
// hangs up: the flags and the presence record of node 2 are still there, and
// the next caller on node 1 must neither see him in the door nor be told that
// both nodes are ready.
TEST_P(KilledNodeTwo, ANewCallerOnNodeOneNeitherListsNorRacesHim) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  StartInRoom(ann);
  StartInRoom(bob);
  ASSERT_TRUE(host::BothReady(ann, bob));
  bob.Signal(SIGKILL);
  ASSERT_EQ(bob.WaitForExit(), 1000 + SIGKILL);
  ann.HangUp();
  ASSERT_EQ(ann.WaitForExit(), 0) << ann.Describe();
  ASSERT_TRUE(ann.DoorFileExists("2READY.ZVM"));
  ASSERT_TRUE(ann.DoorFileExists("2INROOM.ZVM"));

  Door again(ann.door_directory());
  StartInRoom(again);
  if (GetParam().first == NewCaller::kLooksWhoIsIn) {
    again.Send("w");
    ASSERT_TRUE(again.WaitForCaller("Press Any Key...")) << again.Describe();
    EXPECT_EQ(again.caller.Cells(6, 1, 65),
              "Ann Caller                         01   Multi-Node Room        No");
    EXPECT_EQ(again.caller.Cells(7, 1, 10), std::string(10, ' '));
    again.Send("k");
    ASSERT_TRUE(again.WaitForCaller(kRoomTitle)) << again.Describe();
  }
  again.Send("r");
  ASSERT_TRUE(again.WaitForCaller(kNoOneToRace)) << again.Describe();
  EXPECT_FALSE(again.caller.Contains(kBothReady));
  EXPECT_FALSE(again.DoorFileExists("2READY.ZVM"));
  EXPECT_FALSE(again.DoorFileExists("2INROOM.ZVM"));
  EXPECT_EQ(again.DoorFile("INDOOR.ZVM").substr(37), PresenceRecord("Vacant Line", 0));
  ASSERT_TRUE(host::LeaveRoomAndDoor(again));
  const std::string log = again.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(" node 1  node 2 has no door running: cleared 2READY.ZVM, 2INROOM.ZVM, "
                     "its presence record\n"),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    TwoNodeRace, KilledNodeTwo,
    ::testing::Values(NewCallerCase{{"LooksWhoIsInFirst"}, NewCaller::kLooksWhoIsIn},
                      NewCallerCase{{"AsksForARaceFirst"}, NewCaller::kAsksForARace}),
    host::CaseName());

}  // namespace

namespace {

// Every fsync of the door takes `real_time`, as on slow storage.
StartOptions SlowStorage(std::chrono::microseconds real_time) {
  StartOptions options;
  options.wrapper = host::StraceFault("fsync", "delay_enter=" + std::to_string(real_time.count()));
  return options;
}

TEST(StartingTogether, TwoNodesOnABoardWithoutThePresenceFileBothStayListed) {
  for (int trial = 0; trial < 5; ++trial) {
    Board board;
    Door& ann = board.ann();
    Door& bob = board.bob();
    ann.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
    bob.WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 0));
    // Started a few milliseconds apart, both doors are inside their creation
    // of the presence file at once.
    ann.Start(SlowStorage(std::chrono::milliseconds(50)));
    bob.Start(SlowStorage(std::chrono::milliseconds(50)));
    ASSERT_TRUE(ann.WaitForCaller(kAnyKey)) << ann.Describe();
    ASSERT_TRUE(bob.WaitForCaller(kAnyKey)) << bob.Describe();
    EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
              PresenceRecord("Ann Caller", 1) + PresenceRecord("Bob Other", 2))
        << "trial " << trial;
    ann.Send("k");
    bob.Send("k");
    ASSERT_EQ(ann.WaitForExit(), 0) << ann.Describe();
    ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
    EXPECT_EQ(ann.DoorFile("INDOOR.ZVM"),
              PresenceRecord("Vacant Line", 0) + PresenceRecord("Vacant Line", 0));
  }
}

struct SlowRaceCase : host::Labelled {
  bool earlier_race_on_disk;
};

class SlowNodeOne : public ::testing::TestWithParam<SlowRaceCase> {};

// Node 1's storage takes 2.5 seconds of the doors' time for each fsync, more
// than twice the second node 2 waits before it reads the race steps: the
// steps are whole on the disk before node 2 sees the start flag, so node 2
// runs the race node 1 runs, the board's first one or any later one.
TEST_P(SlowNodeOne, NodeTwoRunsTheRaceNodeOneRuns) {
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  if (GetParam().earlier_race_on_disk) {
    // A race in which node 1's dog runs 4 columns a step and node 2's none.
    std::string steps(400, '\0');
    for (size_t step = 0; step < 100; ++step) steps[2 * step] = 4;
    ann.WriteDoorFile("RACENUMS.ZVM", steps);
  }
  StartInRoom(ann, SlowStorage(host::OnSpedUpClock(std::chrono::milliseconds(2500))));
  StartInRoom(bob);
  ASSERT_TRUE(host::RaceTwoNodes(ann, bob));
  // The same finish and the same winner on both screens.
  EXPECT_EQ(ann.caller.Row(6), bob.caller.Row(6));
  EXPECT_EQ(ann.caller.Row(8), bob.caller.Row(8));
  const std::string ann_result = ann.caller.Row(16);
  const std::string bob_result = bob.caller.Row(16);
  const size_t winner = ann_result.find("Node #") + 6;
  EXPECT_EQ(ann_result[winner], bob_result[bob_result.find("Node #") + 6]) << ann_result << "\n"
                                                                           << bob_result;
  ann.Send("k");
  bob.Send("k");
  ASSERT_TRUE(host::LeaveRoomAndDoor(ann));
  ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
}

INSTANTIATE_TEST_SUITE_P(TwoNodeRace, SlowNodeOne,
                         ::testing::Values(SlowRaceCase{{"TheBoardsFirstRace"}, false},
                                           SlowRaceCase{{"AnEarlierRaceOnDisk"}, true}),
                         host::CaseName());

enum class AfterTheKill { kAbort, kNoKey, kTimeRunsOut, kNodeOneKilled };

struct QuietNodeCase : host::Labelled {
  AfterTheKill then;
  int16_t minutes_left;  // node 2's caller's
};

class QuietNodeOne : public ::testing::TestWithParam<QuietNodeCase> {};

// Node 1's door stops answering while its caller is asked to start the race:
// stopped (its door still runs and holds its flags), node 2's caller ends the
// wait with A, two minutes without a key or the end of his time; killed, node
// 2 sees at once that node 1 has gone.
TEST_P(QuietNodeOne, NodeTwosWaitAtBothReadyEnds) {
  const QuietNodeCase& test = GetParam();
  Board board;
  Door& ann = board.ann();
  Door& bob = board.bob();
  Caller bob_caller;
  bob_caller.name = "Bob Other";
  bob_caller.minutes_left = test.minutes_left;
  bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(bob_caller));
  StartInRoom(ann);
  StartOptions bob_options = Watched();
  bob_options.movable_clock = true;
  StartInRoom(bob, bob_options);
  if (test.then == AfterTheKill::kTimeRunsOut) {
    // Most of his time passes in the room: a minute of the door's clock at a
    // time, each followed by a look at who is in the door, until the room's
    // prompt shows one minute left.
    for (int step = 0; step < 5 && !bob.caller.Contains("[1 (Actual) Min Left]"); ++step) {
      bob.MoveClockOn(60);
      bob.Send("w");
      ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
      bob.Send("k");
      ASSERT_TRUE(bob.PumpUntil([&] {
        return !bob.caller.Contains("Press Any Key...") && bob.caller.Contains(" Min Left]: ");
      })) << bob.Describe();
    }
    ASSERT_TRUE(bob.caller.Contains("[1 (Actual) Min Left]")) << bob.Describe();
  }
  ASSERT_TRUE(host::BothReady(ann, bob));
  if (test.then == AfterTheKill::kNodeOneKilled) {
    ann.Signal(SIGKILL);
    ASSERT_EQ(ann.WaitForExit(), 1000 + SIGKILL);
  } else {
    ann.Signal(SIGSTOP);
  }

  const auto room_again = [&] {
    return bob.PumpUntil([&] { return bob.caller.Row(16).find(kRoomTitle) != std::string::npos; });
  };
  switch (test.then) {
    case AfterTheKill::kAbort:
      bob.Send("a");
      ASSERT_TRUE(room_again()) << bob.Describe();
      EXPECT_FALSE(bob.DoorFileExists("2READY.ZVM"));
      ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
      break;
    case AfterTheKill::kNoKey:
      bob.MoveClockOn(2 * 60);
      ASSERT_TRUE(bob.WaitForCaller("■ Keyboard 2 Minute Inactivity Timeout!")) << bob.Describe();
      ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
      break;
    case AfterTheKill::kTimeRunsOut:
      // His last minute runs out while he waits, a minute after his last key.
      bob.MoveClockOn(65);
      ASSERT_TRUE(bob.WaitForCaller("Sorry! Your time is up!")) << bob.Describe();
      ASSERT_TRUE(bob.WaitForCaller("Press Any Key...")) << bob.Describe();
      bob.Send("k");
      ASSERT_TRUE(bob.WaitForCaller("Final statistics for Bob Other")) << bob.Describe();
      ASSERT_TRUE(bob.WaitForCaller("   Press any key...")) << bob.Describe();
      bob.Send("k");
      ASSERT_EQ(bob.WaitForExit(), 0) << bob.Describe();
      break;
    case AfterTheKill::kNodeOneKilled: {
      ASSERT_TRUE(bob.WaitForCaller("Node #01 has left the race.")) << bob.Describe();
      ASSERT_TRUE(room_again()) << bob.Describe();
      // Node 2 has cleared what the killed door left; a new visit on node 1
      // finds nothing of it either.
      EXPECT_FALSE(bob.DoorFileExists("1READY.ZVM"));
      EXPECT_FALSE(bob.DoorFileExists("1INROOM.ZVM"));
      EXPECT_EQ(bob.DoorFile("INDOOR.ZVM").substr(0, 37), PresenceRecord("Vacant Line", 0));
      Door again(ann.door_directory());
      again.Start();
      ASSERT_TRUE(again.WaitForCaller(kAnyKey)) << again.Describe();
      EXPECT_FALSE(again.DoorFileExists("1READY.ZVM"));
      EXPECT_FALSE(again.DoorFileExists("START.ZVM"));
      ASSERT_TRUE(host::LeaveRoomAndDoor(bob));
      ASSERT_TRUE(host::QuitFromMenu(again)) << again.Describe();
      ASSERT_EQ(again.WaitForExit(), 0) << again.Describe();
      const std::string log = bob.DoorFile("ZARVO.LOG");
      EXPECT_NE(log.find(" node 2  node 1 has no door running: cleared 1READY.ZVM, 1INROOM.ZVM"),
                std::string::npos)
          << log;
      break;
    }
  }
  EXPECT_FALSE(bob.DoorFileExists("2READY.ZVM"));
  EXPECT_EQ(bob.DoorFile("INDOOR.ZVM").substr(37), PresenceRecord("Vacant Line", 0));
}

INSTANTIATE_TEST_SUITE_P(
    TwoNodeRace, QuietNodeOne,
    ::testing::Values(QuietNodeCase{{"HePressesA"}, AfterTheKill::kAbort, 60},
                      QuietNodeCase{{"NoKeyForTwoMinutes"}, AfterTheKill::kNoKey, 60},
                      QuietNodeCase{{"HisTimeRunsOut"}, AfterTheKill::kTimeRunsOut, 5},
                      QuietNodeCase{{"NodeOneIsKilled"}, AfterTheKill::kNodeOneKilled, 60}),
    host::CaseName());

}  // namespace
