// The door where the world around it misbehaves: a full or foreign drop
// directory, a symlinked EXITINFO.BBS, FIFOs and devices in place of files,
// a caller who stops reading, doors starting together, doors killed inside a
// write, the same caller twice and corrupt lifetime counts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

namespace fs = std::filesystem;

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kAnyKey;

constexpr char kRexShape[] = "o=>";
constexpr int kOtherUser = 65534;  // nobody

// The door's temporary and lock files in a directory.
std::vector<std::string> DoorTemporaries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".zarvo-", 0) == 0) names.push_back(name);
  }
  return names;
}

// A tmpfs of a few KiB over a directory, in a mount namespace of this test
// process and the doors it starts; unmounted at the end.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& directory, size_t bytes) : directory_(directory) {
    static const bool private_mounts =
        unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = private_mounts && mount("tmpfs", directory.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  // One file takes every block that is left.
  void Fill() const {
    const int fd = open((directory_ + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(1024, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }

 private:
  std::string directory_;
  bool mounted_ = false;
};

// Ann, whose dog Rex has run 3 races and won 1, on a track that pays
// nothing: whatever the result, a bet is lost.
void PrepareAnn(Door& door) {
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[3] = "0";
  lines[4] = "0";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape));
}

// From the main menu: a race with a bet of 5, back at the menu.
void LoseARace(Door& door) {
  ASSERT_TRUE(host::RunRace(door, 5, 1));
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("Option [9 Races Left]: ")) << door.Describe();
}

// The visit's records after one lost race of 5: the two minute words, 9 races
// left and a fourth lifetime race.
void ExpectOneLostRaceSaved(const Door& door, const std::string& exit_info_before,
                            const std::string& exit_info_after) {
  std::string expected = exit_info_before;
  expected[387] = 20;  // minutes used: 15 + 5
  expected[435] = 55;  // minutes left: 60 - 5
  EXPECT_EQ(exit_info_after, expected);
  EXPECT_EQ(door.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 9));
  const std::string names = door.DoorFile("ZARVO.NAM");
  ASSERT_EQ(names.size(), 130u);
  EXPECT_EQ(names.substr(65 + 49, 6), std::string("\x83\x00\x00\x00\x00\x00", 6));  // 4.0
}

struct SettlementCase : host::Labelled {
  void (*prepare)(Door& door, StartOptions* options, std::string* exit_info_path);
  bool as_other_user = false;  // the door runs as another user, which takes root
};

class InPlaceSettlement : public ::testing::TestWithParam<SettlementCase> {};

// EXITINFO.BBS gets its two words where it lies, as the BBS's own tools
// write it: same inode, owner and mode, however little the door may do in
// the drop directory; ZARVO.LFT and ZARVO.NAM are saved after it.
TEST_P(InPlaceSettlement, TheMinutesReachTheBbsAndTheRecordsAreSaved) {
  if (GetParam().as_other_user && geteuid() != 0) {
    GTEST_SKIP() << "only root can run the door as another user and give him its files";
  }
  Door door;
  PrepareAnn(door);
  std::unique_ptr<SmallFileSystem> small;
  if (std::string(GetParam().label) == "FullDropDirectory") {
    small = std::make_unique<SmallFileSystem>(door.drop_directory(), 64 * 1024);
    if (!small->mounted()) {
      GTEST_SKIP() << "no tmpfs can be mounted here: mounting one takes root";
    }
    door.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 1));
    door.WriteDropFile("EXITINFO.BBS", host::ExitInfo(Caller{}));
    small->Fill();
    struct statvfs space {};
    ASSERT_EQ(statvfs(door.drop_directory().c_str(), &space), 0);
    ASSERT_EQ(space.f_bavail, 0u);
  }
  StartOptions options;
  std::string exit_info_path = door.drop_directory() + "/EXITINFO.BBS";
  GetParam().prepare(door, &options, &exit_info_path);
  const std::string before = host::ExitInfo(Caller{});
  struct stat was {};
  ASSERT_EQ(stat(exit_info_path.c_str(), &was), 0);
  // Each name of the drop directory, and whether it is a link.
  const auto drop_listing = [&] {
    std::vector<std::pair<std::string, bool>> names;
    for (const auto& entry : fs::directory_iterator(door.drop_directory())) {
      names.emplace_back(entry.path().filename().string(), entry.is_symlink());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto drop_files = drop_listing();

  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  LoseARace(door);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  std::string after;
  {
    std::ifstream in(exit_info_path, std::ios::binary);
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  ExpectOneLostRaceSaved(door, before, after);
  struct stat is {};
  ASSERT_EQ(stat(exit_info_path.c_str(), &is), 0);
  EXPECT_EQ(is.st_ino, was.st_ino);
  EXPECT_EQ(is.st_uid, was.st_uid);
  EXPECT_EQ(is.st_gid, was.st_gid);
  EXPECT_EQ(is.st_mode, was.st_mode);
  EXPECT_EQ(drop_listing(), drop_files);  // nothing new, nothing replaced
  if (options.user >= 0) {
    struct stat records {};
    ASSERT_EQ(stat((door.door_directory() + "/ZARVO.LFT").c_str(), &records), 0);
    EXPECT_EQ(records.st_uid, static_cast<uid_t>(options.user));  // the door ran as him
  }
}

void FullDropDirectory(Door&, StartOptions*, std::string*) {}  // the mount above

// The BBS's drop directory is its own; only EXITINFO.BBS is writable by all,
// and the door runs as another user.
void BbsOwnedDropDirectory(Door& door, StartOptions* options, std::string*) {
  const std::string base = fs::path(door.door_directory()).parent_path().string();
  chmod(base.c_str(), 0711);
  chmod(door.drop_directory().c_str(), 0755);
  chmod((door.drop_directory() + "/EXITINFO.BBS").c_str(), 0666);
  chmod((door.drop_directory() + "/DORINFO1.DEF").c_str(), 0644);
  chown(door.door_directory().c_str(), kOtherUser, kOtherUser);
  for (const auto& entry : fs::directory_iterator(door.door_directory())) {
    chown(entry.path().c_str(), kOtherUser, kOtherUser);
  }
  options->user = kOtherUser;
}

// The BBS keeps its file elsewhere and links it into the drop directory.
void SymlinkedExitInfo(Door& door, StartOptions*, std::string* exit_info_path) {
  const std::string real = fs::path(door.door_directory()).parent_path().string() + "/bbs";
  fs::create_directory(real);
  *exit_info_path = real + "/EXITINFO.BBS";
  fs::rename(door.drop_directory() + "/EXITINFO.BBS", *exit_info_path);
  fs::create_symlink(*exit_info_path, door.drop_directory() + "/EXITINFO.BBS");
}

INSTANTIATE_TEST_SUITE_P(
    DropFiles, InPlaceSettlement,
    ::testing::Values(SettlementCase{{"FullDropDirectory"}, FullDropDirectory},
                      SettlementCase{{"BbsOwnedDropDirectory"}, BbsOwnedDropDirectory, true},
                      SettlementCase{{"SymlinkedExitInfo"}, SymlinkedExitInfo}),
    host::CaseName());

// EXITINFO.BBS's two words are settled in one positioned write: a kill at
// that write leaves both as the BBS wrote them, and there is no second write
// at which a kill could leave one settled and not the other.
struct OneWriteCase : host::Labelled {
  int killed_at;  // the write of EXITINFO.BBS a kill meets; 0: traced, no kill
  bool settled;
};

class ExitInfoSettledOnce : public ::testing::TestWithParam<OneWriteCase> {};

TEST_P(ExitInfoSettledOnce, BothWordsOrNeither) {
  const OneWriteCase& test = GetParam();
  Door door;
  PrepareAnn(door);
  const std::string exit_info = door.drop_directory() + "/EXITINFO.BBS";
  const std::string trace = fs::path(door.drop_directory()).parent_path().string() + "/trace";
  StartOptions options;
  options.wrapper = {"/usr/bin/strace", "-qq", "--seccomp-bpf",       "-o", trace, "-P",
                     exit_info,         "-e",  "trace=pwrite64,fsync"};
  if (test.killed_at > 0) {
    options.wrapper.insert(options.wrapper.end(), {"-e", "inject=pwrite64:signal=KILL:when=" +
                                                             std::to_string(test.killed_at)});
  }
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  LoseARace(door);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), test.settled ? 0 : 1000 + SIGKILL) << door.Describe();
  const std::string before = host::ExitInfo(Caller{});
  if (test.settled) {
    ExpectOneLostRaceSaved(door, before, door.DropFile("EXITINFO.BBS"));
  } else {
    EXPECT_EQ(door.DropFile("EXITINFO.BBS"), before);
  }
  if (test.killed_at > 0) return;
  // One write from the minutes used (offset 387) to the end of the minutes
  // left (436), then one fsync.
  std::ifstream in(trace);
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  ASSERT_EQ(calls.size(), 2u) << trace;
  EXPECT_TRUE(std::regex_match(calls[0], std::regex(R"(pwrite64\(\d+, ".*"\.*, 50, 387\) = 50)")))
      << calls[0];
  EXPECT_TRUE(std::regex_match(calls[1], std::regex(R"(fsync\(\d+\) += 0)"))) << calls[1];
}

INSTANTIATE_TEST_SUITE_P(Saving, ExitInfoSettledOnce,
                         ::testing::Values(OneWriteCase{{"OneWriteAndOneFsync"}, 0, true},
                                           OneWriteCase{{"KilledAtTheWrite"}, 1, false},
                                           OneWriteCase{{"NoSecondWriteToBeKilledAt"}, 2, true}),
                         host::CaseName());

TEST(TemporaryFiles, AKilledDoorsAreRemovedAtTheNextStartThoseInUseAreKept) {
  Door door;
  // Killed in the middle of creating ZARVO.NAM, at its first fsync.
  StartOptions killed;
  killed.wrapper = host::StraceFault("fsync", "signal=KILL:when=1");
  door.Start(killed);
  ASSERT_EQ(door.WaitForExit(), 1000 + SIGKILL) << door.Describe();
  const std::vector<std::string> left = DoorTemporaries(door.door_directory());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM"));

  // Another node's file, in the middle of its write: it holds the lock.
  const std::string in_use = door.door_directory() + "/.zarvo-InUse1";
  const int held = open(in_use.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  Door next(door.door_directory());
  next.WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
  next.Start();
  ASSERT_TRUE(next.WaitForCaller(kAnyKey)) << next.Describe();
  EXPECT_FALSE(fs::exists(door.door_directory() + "/" + left[0]));
  next.Send("k");
  ASSERT_EQ(next.WaitForExit(), 0) << next.Describe();
  EXPECT_EQ(DoorTemporaries(door.door_directory()), std::vector<std::string>{".zarvo-InUse1"});
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"), host::PlaceholderRecord());
  close(held);
}

struct HostileFileCase : host::Labelled {
  const char* name;
  bool in_drop_directory;
  bool multi_node;
  bool fifo;  // otherwise a symbolic link to /dev/zero
};

class HostileFiles : public ::testing::TestWithParam<HostileFileCase> {};

// A file the door reads that is no regular file stops the door at once with
// the file error naming it, instead of hanging in open() or reading for ever.
TEST_P(HostileFiles, StopTheDoorWithTheFileErrorNamingTheFile) {
  const HostileFileCase& test = GetParam();
  Door door;
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1, kRexShape));
  if (test.multi_node) {
    door.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(door.door_directory(), 2));
    door.WriteDoorFile("USERON.BBS", host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0));
  }
  const std::string directory =
      test.in_drop_directory ? door.drop_directory() : door.door_directory();
  const std::string path = directory + "/" + test.name;
  std::remove(path.c_str());
  if (test.fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  } else {
    fs::create_symlink("/dev/zero", path);
  }
  door.Start();
  // Files read after the title screen are reached with a key.
  door.PumpUntil([&] { return !door.Running() || door.caller.Contains(kAnyKey); }, 15000);
  if (door.Running()) door.Send("\r");
  ASSERT_EQ(door.WaitForExit(15000), 5) << door.Describe();
  const bool named_by_path = test.in_drop_directory || std::string(test.name) == "USERON.BBS";
  EXPECT_TRUE(door.sysop.Contains("file error 5 (file access denied) on " +
                                  (named_by_path ? path : std::string(test.name))))
      << door.Describe();
  if (std::string(test.name) != "EXITINFO.BBS") {
    EXPECT_EQ(door.DropFile("EXITINFO.BBS"), host::ExitInfo(Caller{}));
  }
}

std::vector<HostileFileCase> HostileFileCases() {
  struct File {
    const char* label;
    const char* name;
    bool in_drop_directory;
    bool multi_node;
  };
  const File files[] = {
      {"Settings", "ZARVO.CFG", false, false},    {"DorInfo", "DORINFO1.DEF", true, false},
      {"ExitInfo", "EXITINFO.BBS", true, false},  {"Players", "ZARVO.NAM", false, false},
      {"Date", "ZARVO.DAT", false, false},        {"RacesLeft", "ZARVO.LFT", false, false},
      {"RacesUsed", "ZARVO.MAX", false, false},   {"WinLimit", "ZARVO.WON", false, false},
      {"WhoIsOnline", "USERON.BBS", false, true}, {"Presence", "INDOOR.ZVM", false, true},
  };
  static std::deque<std::string> labels;
  std::vector<HostileFileCase> cases;
  for (const File& file : files) {
    for (const bool fifo : {true, false}) {
      labels.push_back(std::string(file.label) + (fifo ? "Fifo" : "DevZero"));
      cases.push_back(
          {{labels.back().c_str()}, file.name, file.in_drop_directory, file.multi_node, fifo});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(InputFiles, HostileFiles, ::testing::ValuesIn(HostileFileCases()),
                         host::CaseName());

struct StalledCase : host::Labelled {
  host::Line line;
  int redraws;  // enough to fill what the line holds
  // TCP: the client's window is small, the door's kernel buffer as the
  // kernel makes it (megabytes, which take every redraw); the frozen client
  // still types now and then, so that no key wait times out first.
  bool tcp_keeps_typing = false;
};

class StalledCaller : public ::testing::TestWithParam<StalledCase> {};

TEST_P(StalledCaller, ALineThatTakesNothingForTwoMinutesIsACarrierLoss) {
  Door door;
  PrepareAnn(door);
  // The door's wait for room on the line is set when it begins: its clock
  // cannot be moved on inside it, so it runs fast, two minutes in a second.
  constexpr int kRate = 120;
  StartOptions options;
  options.faketime = "+0 x" + std::to_string(kRate);
  options.line = GetParam().line;
  options.sysop = host::Sysop::kTerminal;
  if (GetParam().tcp_keeps_typing) {
    options.telnet = true;
    options.caller_receive_bytes = 4096;
  } else {
    options.line_buffer_bytes = 4096;
  }
  // Every redraw sent whole: the screen shadow would send nothing for a
  // screen the caller already has.
  options.extra_arguments = {"--exact-output"};
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  LoseARace(door);
  // The client freezes; the caller's last keys ask for screens it never reads.
  door.PauseLine(true);
  const auto frozen = std::chrono::steady_clock::now();
  for (int redraw = 0; redraw < GetParam().redraws; ++redraw) door.Send("r");
  // A key every 20 s of the door's time, for four of its minutes at most.
  for (int key = 0; GetParam().tcp_keeps_typing && key < 12 && door.Running(); ++key) {
    door.PumpUntil([] { return false; }, 20000 / kRate);
    door.Send("r");
  }
  ASSERT_EQ(door.WaitForExit(60000), 0) << door.Describe();
  const auto held = std::chrono::steady_clock::now() - frozen;
  EXPECT_GE(held, std::chrono::seconds(110) / kRate);  // two minutes of the door's time
  EXPECT_TRUE(door.sysop.Contains("[[[ CARRIER DROPPED ]]] Returning to system...."))
      << door.Describe();
  ExpectOneLostRaceSaved(door, host::ExitInfo(Caller{}), door.DropFile("EXITINFO.BBS"));
}

INSTANTIATE_TEST_SUITE_P(Lines, StalledCaller,
                         ::testing::Values(StalledCase{{"Socket"}, host::Line::kSocket, 20},
                                           StalledCase{{"Pty"}, host::Line::kPty, 40},
                                           StalledCase{{"Tcp"}, host::Line::kTcp, 5, true}),
                         host::CaseName());

// Storage as slow as a busy disk where it matters: a door's look for
// ZARVO.NAM or ZARVO.DAT comes back after three tenths of a second, so the
// moment between its look and its write is wide enough for all ten.
TEST(StartingTogether, TenDoorsInANewDirectoryMakeOnePlaceholder) {
  constexpr int kDoors = 10;
  StartOptions slow;
  slow.wrapper = host::StraceFault("access", "delay_exit=300000", {"ZARVO.NAM", "ZARVO.DAT"});
  for (int trial = 0; trial < 3; ++trial) {
    Door first;
    std::vector<std::unique_ptr<Door>> doors;
    for (int index = 0; index < kDoors; ++index) {
      auto door = std::make_unique<Door>(first.door_directory());
      Caller caller;
      caller.name = "Caller " + std::to_string(index);
      door->WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
      door->WriteDropFile("DORINFO1.DEF", host::DorInfo(1, 0));
      doors.push_back(std::move(door));
    }
    for (auto& door : doors) door->Start(slow);
    for (auto& door : doors) {
      ASSERT_TRUE(door->WaitForCaller(kAnyKey)) << door->Describe();
      door->Send("k");
    }
    for (auto& door : doors) ASSERT_EQ(door->WaitForExit(), 0) << door->Describe();
    EXPECT_EQ(first.DoorFile("ZARVO.NAM"), host::PlaceholderRecord()) << "trial " << trial;
    EXPECT_EQ(first.DoorFile("ZARVO.LFT").size(), 38u * kDoors);
    EXPECT_EQ(first.DoorFile("ZARVO.DAT").find("\r\n"), first.DoorFile("ZARVO.DAT").size() - 2);
    EXPECT_TRUE(DoorTemporaries(first.door_directory()).empty());
  }
}

constexpr char kSecondVisit[] = "Sorry, you are already in the Zarvo door on node 1!";

TEST(SameCaller, ASecondVisitIsRefusedAndChangesNothing) {
  Door first;
  PrepareAnn(first);
  first.Start();
  ASSERT_TRUE(host::ReachMenu(first)) << first.Describe();

  Door second(first.door_directory());
  Caller later;
  later.minutes_left = 45;
  const std::string exit_info = host::ExitInfo(later);
  second.WriteDropFile("EXITINFO.BBS", exit_info);
  second.Start();
  ASSERT_TRUE(second.WaitForCaller(kSecondVisit)) << second.Describe();
  EXPECT_TRUE(
      second.caller.Contains("Please finish that visit first, then come back to the track."));
  ASSERT_EQ(second.WaitForExit(), 0) << second.Describe();
  EXPECT_TRUE(second.sysop.Contains(std::string("■ ") + kSecondVisit)) << second.Describe();
  EXPECT_EQ(second.DropFile("EXITINFO.BBS"), exit_info);
  EXPECT_FALSE(second.DoorFileExists("ZARVO.LFT"));
  EXPECT_NE(second.DoorFile("ZARVO.LOG").find(std::string(" node 1  ■ ") + kSecondVisit),
            std::string::npos)
      << second.DoorFile("ZARVO.LOG");

  // The first visit goes on and keeps its race.
  LoseARace(first);
  ASSERT_TRUE(host::QuitFromMenu(first)) << first.Describe();
  ASSERT_EQ(first.WaitForExit(), 0) << first.Describe();
  ExpectOneLostRaceSaved(first, host::ExitInfo(Caller{}), first.DropFile("EXITINFO.BBS"));
  EXPECT_TRUE(DoorTemporaries(first.door_directory()).empty());
}

// A board without USERON.BBS (the node from DOOR32.SYS) and a door directory
// of its own for each start of the test.
void HandOverDoor32(Door& door, const std::string& name, int node) {
  door.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig("C:\\RA", 2));
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
  std::vector<std::string> lines = host::Door32Lines(2, 0, node);
  lines[5] = name;
  lines[6] = name;
  door.WriteDropFile("DOOR32.SYS", host::TextFile(lines));
}

// The caller in the door on node 1 calls again on node 2: he is told where
// his visit is, and the log names the node of the refused start.
TEST(SameCaller, IsToldTheNodeOfHisVisit) {
  Door first;
  PrepareAnn(first);
  HandOverDoor32(first, "Ann Caller", 1);
  first.Start();
  ASSERT_TRUE(host::ReachMenu(first)) << first.Describe();
  Door second(first.door_directory());
  HandOverDoor32(second, "Ann Caller", 2);
  const std::string presence = first.DoorFile("INDOOR.ZVM");
  second.Start();
  ASSERT_TRUE(second.WaitForCaller(kSecondVisit)) << second.Describe();
  ASSERT_EQ(second.WaitForExit(), 0) << second.Describe();
  EXPECT_EQ(first.DoorFile("INDOOR.ZVM"), presence);
  const std::string log = first.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find(std::string(" node 2  ■ ") + kSecondVisit), std::string::npos) << log;
  EXPECT_EQ(log.find(" node ?  "), std::string::npos) << log;
  ASSERT_TRUE(host::QuitFromMenu(first)) << first.Describe();
  ASSERT_EQ(first.WaitForExit(), 0) << first.Describe();
}

// A host that gives every node one number (Envy's DORINFO1.DEF says node 1
// on each): a second caller on node 1 while a door runs there is told so at
// once, nothing of his is written, and the first visit goes on untouched.
TEST(SameNode, ASecondDoorStopsAtOnceNamingTheNode) {
  Door first;
  PrepareAnn(first);
  HandOverDoor32(first, "Ann Caller", 1);
  first.Start();
  ASSERT_TRUE(host::ReachMenu(first)) << first.Describe();
  const std::string presence = first.DoorFile("INDOOR.ZVM");
  const std::string names = first.DoorFile("ZARVO.NAM");

  Door second(first.door_directory());
  HandOverDoor32(second, "Bob Other", 1);
  const std::string drop_file = second.DropFile("DOOR32.SYS");
  // On the real clock: not after the five seconds a look of another door is
  // waited out for. The refusal's pause ends with the caller's hang-up.
  StartOptions options;
  options.faketime = host::kRealClock;
  second.Start(options);
  ASSERT_TRUE(second.WaitForCaller("Sorry, another Zarvo door is running on node 1!", 2500))
      << second.Describe();
  second.HangUp();
  ASSERT_EQ(second.WaitForExit(), 0) << second.Describe();
  EXPECT_TRUE(second.sysop.Contains("■ Sorry, another Zarvo door is running on node 1!"))
      << second.Describe();
  EXPECT_EQ(second.DropFile("DOOR32.SYS"), drop_file);
  EXPECT_FALSE(std::filesystem::exists(second.drop_directory() + "/MODUSER.DAT"));
  EXPECT_EQ(first.DoorFile("INDOOR.ZVM"), presence);
  EXPECT_EQ(first.DoorFile("ZARVO.NAM"), names);
  EXPECT_FALSE(first.DoorFileExists("ZARVO.LFT"));

  // The first visit plays on: its race is kept, its presence taken back.
  LoseARace(first);
  ASSERT_TRUE(host::QuitFromMenu(first)) << first.Describe();
  ASSERT_EQ(first.WaitForExit(), 0) << first.Describe();
  EXPECT_EQ(first.DoorFile("ZARVO.LFT"), host::RacesLeftRecord("Ann Caller", 9));
  const std::string log = first.DoorFile("ZARVO.LOG");
  EXPECT_EQ(log.find("two doors run on one node"), std::string::npos) << log;
  EXPECT_EQ(log.find("visit start: Bob Other"), std::string::npos) << log;
}

TEST(SameCaller, AKilledVisitLeavesNoLockBehind) {
  Door first;
  first.Start();
  ASSERT_TRUE(host::ReachMenu(first)) << first.Describe();
  first.Signal(SIGKILL);
  ASSERT_EQ(first.WaitForExit(), 1000 + SIGKILL);

  Door again(first.door_directory());
  again.Start();
  ASSERT_TRUE(host::QuitFromMenu(again)) << again.Describe();
  ASSERT_EQ(again.WaitForExit(), 0) << again.Describe();
  EXPECT_FALSE(again.caller.Contains(kSecondVisit));
  EXPECT_TRUE(DoorTemporaries(first.door_directory()).empty());
}

struct CountCase : host::Labelled {
  std::string_view races;  // 6-byte real
  std::string_view wins;
  const char* total;
  const char* won;
  const char* lost;
  const char* rate;
};

class CorruptCounts : public ::testing::TestWithParam<CountCase> {};

// Lifetime counts outside 0 to 2,147,483,647 read as the nearer bound; the
// screens that add and divide them stay whole (UBSan stops the door on any
// overflow).
TEST_P(CorruptCounts, ReadAsTheNearerBound) {
  const CountCase& test = GetParam();
  Door door;
  std::string record = host::PlayerRecord("Ann Caller", "Rex", 0, 0, kRexShape);
  record.replace(49, 6, test.races);
  record.replace(55, 6, test.wins);
  door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() + record);
  door.Start();
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.Send("s");
  ASSERT_TRUE(door.WaitForCaller("[[[ Zarvo Game Statistics ]]]")) << door.Describe();
  // A field of a row, its number whole (a long one runs over the panel's frame).
  const auto shows = [&](int row, const std::string& field) {
    const std::string text = door.caller.Row(row);
    const size_t at = text.find(field);
    return at != std::string::npos &&
           (at + field.size() == text.size() || !isdigit(text[at + field.size()]));
  };
  EXPECT_TRUE(shows(9, std::string("Total Races  : ") + test.total)) << door.Describe();
  EXPECT_TRUE(shows(10, std::string("Races Won    : ") + test.won)) << door.Describe();
  EXPECT_TRUE(shows(11, std::string("Success Rate : ") + test.rate + "%")) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("Main Menu Commands")) << door.Describe();
  door.Send("q");
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  EXPECT_TRUE(shows(9, std::string("■ Total Races Lost  : ") + test.lost)) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
}

constexpr std::string_view kHugest("\xff\xff\xff\xff\xff\x7f", 6);        // about 1.7e38
constexpr std::string_view kMostNegative("\xff\xff\xff\xff\xff\xff", 6);  // about -1.7e38
constexpr std::string_view kTwoToThe31("\xa0\x00\x00\x00\x00\x00", 6);    // 2,147,483,648
constexpr std::string_view kLargestCount("\x9f\x00\xfe\xff\xff\x7f", 6);  // 2,147,483,647
constexpr std::string_view kMinusOne("\x81\x00\x00\x00\x00\x80", 6);
constexpr std::string_view kThree("\x82\x00\x00\x00\x00\x40", 6);

INSTANTIATE_TEST_SUITE_P(
    PlayerRecords, CorruptCounts,
    ::testing::Values(
        CountCase{{"ExponentTwoFiftyFive"}, kHugest, kThree, "2147483647", "3", "2147483644", "0"},
        CountCase{{"HugeWins"}, kThree, kHugest, "3", "2147483647", "-2147483644", "2147483647"},
        CountCase{{"TwoToTheThirtyFirst"},
                  kTwoToThe31,
                  kTwoToThe31,
                  "2147483647",
                  "2147483647",
                  "0",
                  "100"},
        CountCase{{"LargestCount"}, kLargestCount, kThree, "2147483647", "3", "2147483644", "0"},
        CountCase{{"Negative"}, kMostNegative, kMinusOne, "0", "0", "0", "0"}),
    host::CaseName());

}  // namespace
