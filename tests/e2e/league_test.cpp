// The league of boards through the real door: zarvo --league as cron runs
// it, two boards that share nothing but a binkd link on the loopback, three
// through a hub, the packets a stranger could drop into the inbound, the
// flow files the door shares with the mailer, the standings healing over
// the days, the failures it meets, and the main menu's L.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/host.h"
#include "tests/e2e/league_files.h"
#include "tests/support/shell_run.h"

namespace {

namespace fs = std::filesystem;
using host::BoardKey;
using host::Caller;
using host::Door;
using host::LeagueDog;
using host::LeagueMemberLine;
using host::StartOptions;
using host::scripts::kMenuPrompt;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool AnyLineMatches(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex expression(pattern);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return std::regex_match(line, expression); });
}

// A row of the standings: rank, owner, dog, board, races, wins, rate and the
// time of the board's figures.
std::string StandingRow(const std::string& owner, const std::string& dog, const std::string& board,
                        const std::string& races, const std::string& wins) {
  return R"( +\d+\. )" + owner + " +" + dog + " +" + board + " +" + races + " +" + wins +
         R"( +\d+% \d{4}-\d\d-\d\d \d\d:\d\d *)";
}

// One board: its door directory with ZARVO.CFG naming it, and beside it the
// mailer's directories.
struct Board {
  Board(const std::string& board_name, const std::string& board_address)
      : name(board_name),
        address(board_address),
        mailer(fs::path(door.door_directory()).parent_path() / "mailer") {
    std::vector<std::string> config = host::DefaultConfigLines();
    config[0] = board_name;
    door.WriteDoorFile("ZARVO.CFG", host::TextFile(config));
    fs::create_directories(outbound());
    fs::create_directories(inbound());
  }
  std::string outbound() const { return mailer + "/outb"; }
  std::string inbound() const {
    return inbound_directory.empty() ? mailer + "/inb" : inbound_directory;
  }
  std::string DoorPath(const std::string& file) const { return door.door_directory() + "/" + file; }
  void JoinLeague(const std::vector<LeagueMemberLine>& members,
                  const std::vector<std::string>& links = {},
                  const std::vector<std::string>& more_lines = {},
                  const std::string& league = "DOGS") {
    host::LeagueSetup setup;
    setup.league = league;
    setup.address = address;
    setup.outbound = outbound();
    setup.inbound = inbound();
    setup.members = members;
    setup.links = links;
    setup.more_lines = more_lines;
    door.WriteDoorFile("ZVLEAGUE.CFG", host::LeagueConfigFile(setup));
  }
  // zarvo --league-key in the door directory: what it prints, and its exit code.
  std::pair<std::string, int> LeagueKey() const {
    const host::Ran run =
        host::Shell("cd '" + door.door_directory() + "' && '" ZARVO_BINARY "' --league-key");
    return {run.output, run.exit_code};
  }
  // This board's Member line, its key made by zarvo --league-key.
  LeagueMemberLine Member(const std::string& roster_name) const {
    std::string key = LeagueKey().first;
    if (!key.empty() && key.back() == '\n') key.pop_back();
    return {address, key, roster_name};
  }

  Door door;
  std::string name;
  std::string address;
  std::string mailer;
  std::string inbound_directory;  // elsewhere than beside the door
};

struct LeagueRun {
  int exit_code;
  std::string errors;
};

// zarvo --league in the board's door directory, with no caller, as cron
// runs it; on a frozen clock at `when` (UTC) when one is given.
LeagueRun RunLeague(const Board& board, const std::vector<std::string>& wrapper = {},
                    const std::string& when = "") {
  Door run(board.door.door_directory());
  StartOptions options;
  options.line = host::Line::kNone;
  options.sysop = host::Sysop::kNone;
  options.drop_argument = false;
  options.extra_arguments = {"--league"};
  options.wrapper = wrapper;
  if (!when.empty()) {
    options.faketime = when;
    options.extra_environment = {"TZ=UTC"};
  }
  run.Start(options);
  const int code = run.WaitForExit(30000);
  return {code, run.error_output};
}

std::string LogOf(const Board& board) {
  return board.door.DoorFile("ZARVO.LOG");
}

// --- Two boards, two mailers ---

TEST(League, TwoBoardsThroughBinkdShowOneTable) {
  if (access(host::kBinkd, X_OK) != 0) {
    GTEST_SKIP() << host::kBinkd << " is not installed, and only root can install it: "
                 << "run make test as root once, or apt-get install binkd";
  }
  Board a("Board A", "1:100/1");
  Board b("Board B", "1:100/2");
  const int port_a = host::FreeLoopbackPort();
  const int port_b = host::FreeLoopbackPort();
  host::Binkd mailer_a(a.mailer, a.address, a.name, port_a, {{b.address, port_b, "Wo0fWo0f"}});
  host::Binkd mailer_b(b.mailer, b.address, b.name, port_b, {{a.address, port_a, "Wo0fWo0f"}});
  // One roster on both boards, each board's own line too.
  const std::vector<LeagueMemberLine> roster = {a.Member("Board A"), b.Member("Board B")};
  a.JoinLeague(roster);
  b.JoinLeague(roster);

  // Board A: a dog of the board's past, and Ann's, who races once now.
  a.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Al Alpha", "Ace", 12, 7));
  a.door.Start();
  ASSERT_TRUE(host::ReachMenu(a.door)) << a.door.Describe();
  ASSERT_TRUE(host::RunRace(a.door, 1, 3));
  a.door.Send("k");
  ASSERT_TRUE(host::QuitFromMenu(a.door)) << a.door.Describe();
  ASSERT_EQ(a.door.WaitForExit(), 0) << a.door.Describe();
  b.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Bob Beta", "Bolt", 9, 4));

  for (const Board* board : {&a, &b}) {
    const LeagueRun run = RunLeague(*board);
    ASSERT_EQ(run.exit_code, 0) << run.errors << LogOf(*board);
    EXPECT_EQ(run.errors, "");
  }
  ASSERT_TRUE(mailer_b.Serve()) << mailer_b.Log();
  ASSERT_EQ(mailer_a.Poll(b.address), 0) << mailer_a.Log() << mailer_b.Log();
  // The session carried both packets, into each side's secure inbound.
  ASSERT_EQ(Names(b.inbound()).size(), 1u) << mailer_a.Log();
  ASSERT_EQ(Names(a.inbound()).size(), 1u) << mailer_a.Log();
  for (const Board* board : {&b, &a}) {
    const LeagueRun run = RunLeague(*board);
    ASSERT_EQ(run.exit_code, 0) << run.errors << LogOf(*board);
    EXPECT_TRUE(Names(board->inbound()).empty());
    EXPECT_FALSE(fs::exists(board->DoorPath("ZVLEAGUE.BAD")));
  }

  // Each board's bulletin: its own dogs and the other's, with the other's name.
  const std::string ann_row = StandingRow("Ann Caller", "Rex", "Board A", "1", "[01]");
  const std::string al_row = StandingRow("Al Alpha", "Ace", "Board A", "12", "7");
  const std::string bob_row = StandingRow("Bob Beta", "Bolt", "Board B", "9", "4");
  for (const Board* board : {&a, &b}) {
    const std::vector<std::string> plain = Lines(board->door.DoorFile("ZARVOLEA.ASC"));
    for (const std::string& row : {ann_row, al_row, bob_row}) {
      EXPECT_TRUE(AnyLineMatches(plain, row)) << row << "\n"
                                              << board->door.DoorFile("ZARVOLEA.ASC");
    }
    EXPECT_EQ(plain[0], "                   The DOGS League: Zarvo's Twenty Best Dogs");
    EXPECT_TRUE(std::regex_match(plain[3], std::regex(R"(  1\. Al Alpha .*)"))) << plain[3];
    host::Terminal screen(host::Terminal::Kind::kBbsCaller, 24, 80);
    screen.Feed(board->door.DoorFile("ZARVOLEA.ANS"));
    for (size_t row = 0; row < plain.size(); ++row) {
      std::string shown = screen.Row(static_cast<int>(row) + 1);
      shown.erase(shown.find_last_not_of(' ') + 1);
      if (plain[row].find("---") == std::string::npos) {
        EXPECT_EQ(shown, plain[row]);
      }
    }
  }

  // B's caller sees A's dogs under A's name.
  b.door.Start();
  ASSERT_TRUE(host::ReachMenu(b.door, "Fido")) << b.door.Describe();
  EXPECT_EQ(b.door.caller.Cells(22, 33, 10), "[L] League");
  b.door.Send("l");
  ASSERT_TRUE(b.door.WaitForCaller("Hit [Any Key] to Continue...")) << b.door.Describe();
  std::vector<std::string> rows;
  for (int row = 1; row <= 24; ++row) rows.push_back(b.door.caller.Row(row));
  EXPECT_EQ(rows[0].find("The DOGS League: Zarvo's Twenty Best Dogs"), 19u);
  for (const std::string& row : {ann_row, al_row, bob_row}) {
    EXPECT_TRUE(AnyLineMatches(rows, row)) << row << "\n" << b.door.Describe();
  }
  b.door.Send(" ");
  ASSERT_TRUE(b.door.WaitForCaller(kMenuPrompt)) << b.door.Describe();
  EXPECT_FALSE(b.door.caller.Contains("Board A"));
  ASSERT_TRUE(host::QuitFromMenu(b.door)) << b.door.Describe();
  ASSERT_EQ(b.door.WaitForExit(), 0) << b.door.Describe();
}

// --- What a stranger drops into the inbound ---

// An hour ago, in UTC: packets the Expire days have not yet put out.
std::string UtcText(time_t seconds) {
  tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}
const std::string kMade = UtcText(time(nullptr) - 3600);
const std::vector<LeagueDog> kStrangeDogs = {{50, 40, "Sly Stranger", "Sneak"}};
const BoardKey kKeyOfA = host::MakeBoardKey();
const BoardKey kKeyOfC = host::MakeBoardKey();
const BoardKey kStrangersKey = host::MakeBoardKey();
const std::vector<LeagueMemberLine> kRosterOfB = {{"1:100/1", kKeyOfA.public_hex, "Board A"},
                                                  {"1:100/3", kKeyOfC.public_hex, "Board C"}};

std::string FromA(uint64_t sequence, const BoardKey& key = kKeyOfA) {
  return host::ScorePacket("DOGS", "1:100/1", sequence, kMade, "Board A", kStrangeDogs, key);
}

struct HostileCase : host::Labelled {
  std::string bytes;
  const char* reason;              // a regular expression
  bool inbound_elsewhere = false;  // on another file system than the door's
  // Bytes of 'x' after them, made when the case runs: every run of the test
  // program registers the cases, so they hold no mebibytes themselves.
  size_t padding = 0;
};

// A directory on another file system than the door directory's, removed
// with the object; empty when there is none to have.
class OtherFileSystem {
 public:
  OtherFileSystem() {
    std::string pattern = "/dev/shm/zarvo-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~OtherFileSystem() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, RefusedWithItsLineAndNothingApplied) {
  const HostileCase& test = GetParam();
  Board b("Board B", "1:100/2");
  OtherFileSystem elsewhere;
  if (test.inbound_elsewhere) {
    if (elsewhere.path().empty()) GTEST_SKIP() << "no directory can be made in /dev/shm";
    b.inbound_directory = elsewhere.path();
  }
  b.JoinLeague(kRosterOfB);
  b.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Bob Beta", "Bolt", 9, 4));
  ASSERT_EQ(b.LeagueKey().second, 0);
  // Another program's files in the inbound: never touched.
  WriteFile(b.inbound() + "/00640001.pkt", "a mail packet");
  WriteFile(b.inbound() + "/README", "hello");
  // An earlier packet of A's, applied: sequence 7.
  WriteFile(b.inbound() + "/AAAA0007.ZVL", FromA(7));
  ASSERT_EQ(RunLeague(b).exit_code, 0) << LogOf(b);
  const std::string kept = b.door.DoorFile("ZVLEAGUE.DAT");
  ASSERT_NE(kept.find("Sly Stranger"), std::string::npos);

  const std::string name = "HOST0001.ZVL";
  const std::string bytes = test.bytes + std::string(test.padding, 'x');
  WriteFile(b.inbound() + "/" + name, bytes);
  const LeagueRun run = RunLeague(b);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const std::string line =
      "refused " + name + ": " + test.reason + "; moved to ZVLEAGUE.BAD/" + name;
  EXPECT_TRUE(std::regex_match(run.errors, std::regex("zarvo --league: " + line + "\n")))
      << run.errors;
  EXPECT_TRUE(AnyLineMatches(Lines(LogOf(b)), R"(\S+ \S+ node -  league: )" + line)) << LogOf(b);
  EXPECT_EQ(b.door.DoorFile("ZVLEAGUE.DAT"), kept);
  EXPECT_EQ(Names(b.inbound()), (std::vector<std::string>{"00640001.pkt", "README"}));
  EXPECT_EQ(Slurp(b.inbound() + "/00640001.pkt"), "a mail packet");
  EXPECT_EQ(Slurp(b.DoorPath("ZVLEAGUE.BAD/" + name)), bytes);
  const std::string plain = b.door.DoorFile("ZARVOLEA.ASC");
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 3 + 2) << plain;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);

  // The real member's next packet applies.
  WriteFile(b.inbound() + "/NEXT0009.ZVL", FromA(9));
  const LeagueRun next = RunLeague(b);
  EXPECT_EQ(next.exit_code, 0) << next.errors;
  EXPECT_EQ(next.errors, "");
  EXPECT_NE(LogOf(b).find("league: applied NEXT0009.ZVL from 1:100/1 (Board A): sequence 9"),
            std::string::npos)
      << LogOf(b);
  EXPECT_EQ(Names(b.inbound()), (std::vector<std::string>{"00640001.pkt", "README"}));
}

std::string OneByteChanged() {
  std::string bytes = FromA(8);
  bytes[bytes.find("\t40\t") + 2] = '1';  // 41 wins
  return bytes;
}

// A's packet with a byte changed after it was signed, its END line made
// right again.
std::string ChangedAfterSigning() {
  std::string bytes = FromA(8);
  bytes[bytes.find("\t40\t") + 2] = '1';
  return host::SealPacket(bytes.substr(0, bytes.rfind("END\t")));
}

std::string FromTheFuture() {
  return FromA(static_cast<uint64_t>(time(nullptr)) + 3 * 86400);
}

std::string VersionOne() {
  return host::SealPacket(
      host::PacketLines("DOGS", "1:100/1", 8, kMade, "Board A", kStrangeDogs, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Packets, Hostile,
    ::testing::Values(
        HostileCase{
            {"UnknownSender"},
            host::ScorePacket("DOGS", "1:100/9", 8, kMade, "Board Z", kStrangeDogs, kStrangersKey),
            "unknown sender 1:100/9, no Member of the league"},
        HostileCase{{"ForgedByALinkedNonMember"},
                    FromA(9999999999999999999u, kStrangersKey),
                    R"(bad signature: not signed with the key of 1:100/1 \(Board A\))"},
        HostileCase{{"SignedByAnotherMember"},
                    FromA(8, kKeyOfC),
                    R"(bad signature: not signed with the key of 1:100/1 \(Board A\))"},
        HostileCase{{"ChangedAfterSigning"},
                    ChangedAfterSigning(),
                    R"(bad signature: not signed with the key of 1:100/1 \(Board A\))"},
        HostileCase{{"VersionOne"}, VersionOne(), "unsigned"},
        HostileCase{
            {"FromTheFuture"},
            FromTheFuture(),
            R"(from the future: sequence \d+ is more than a day ahead of this board's clock)"},
        HostileCase{
            {"OtherLeague"},
            host::ScorePacket("CATS", "1:100/1", 8, kMade, "Board A", kStrangeDogs, kKeyOfA),
            "of the league CATS, not DOGS"},
        HostileCase{{"OneByteChanged"},
                    OneByteChanged(),
                    "failed check: CRC-32 [0-9A-F]{8}, the bytes give [0-9A-F]{8}"},
        HostileCase{
            {"Truncated"}, FromA(8).substr(0, FromA(8).size() - 9), "failed check: no END line"},
        HostileCase{{"Replayed"}, FromA(7), "replayed or older: sequence 7, sequence 7 is applied"},
        HostileCase{{"Older"}, FromA(6), "replayed or older: sequence 6, sequence 7 is applied"},
        HostileCase{{"OneMebibyte"}, FromA(8), "too big: more than 16384 bytes", false, 1 << 20},
        HostileCase{{"FiveMebibytesFromAnotherFileSystem"},
                    FromA(8),
                    "too big: more than 16384 bytes",
                    true,
                    5 << 20},
        HostileCase{
            {"EscapeSequences"},
            host::SignPacket("ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t8\t" + kMade +
                                 "\r\nBOARD\tBoard A\x1b[2J\r\nDOG\t9\t9\tAnn\x1b[31m\tRex\r\n",
                             kKeyOfA),
            "a name holds control bytes"},
        HostileCase{{"NoPacket"}, "MZ\x90\x00 a program", "not a score packet"}),
    host::CaseName());

// --- Runs at once ---

// Four runs at once, each slowed where it reads the packet: the first to
// hold the lock applies it, the others wait for it and find nothing more.
TEST(League, RunsAtOnceApplyAPacketOnce) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  ASSERT_EQ(b.LeagueKey().second, 0);
  WriteFile(b.inbound() + "/AAAA0007.ZVL", FromA(7));
  const std::vector<std::string> slow =
      host::StraceFault("openat", "delay_exit=700000", {b.inbound() + "/AAAA0007.ZVL"});
  std::vector<std::unique_ptr<Door>> runs;
  for (int index = 0; index < 4; ++index) {
    auto run = std::make_unique<Door>(b.door.door_directory());
    StartOptions options;
    options.line = host::Line::kNone;
    options.sysop = host::Sysop::kNone;
    options.drop_argument = false;
    options.extra_arguments = {"--league"};
    options.wrapper = slow;
    run->Start(options);
    runs.push_back(std::move(run));
  }
  for (auto& run : runs) EXPECT_EQ(run->WaitForExit(60000), 0) << run->error_output;
  const std::vector<std::string> log = Lines(LogOf(b));
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            return line.find(
                                       "league: applied AAAA0007.ZVL from 1:100/1 (Board A): "
                                       "sequence 7, 1 dog of Board A") != std::string::npos;
                          }),
            1)
      << LogOf(b);
  EXPECT_FALSE(AnyLineMatches(log, ".*refused.*")) << LogOf(b);
  EXPECT_TRUE(Names(b.inbound()).empty());
  EXPECT_FALSE(fs::exists(b.DoorPath("ZVLEAGUE.BAD")));
}

// --- The mailer's outbound ---

std::string FlowLine(const Board& board, const std::string& member, const std::string& name) {
  return "^" + fs::canonical(board.door.door_directory()).string() + "/ZVLEAGUE.OUT/" + member +
         "/" + name;
}

// The one packet waiting in the member's directory of ZVLEAGUE.OUT.
std::string Waiting(const Board& board, const std::string& member) {
  const std::vector<std::string> names = Names(board.DoorPath("ZVLEAGUE.OUT/" + member));
  return names.size() == 1 ? names[0] : "";
}

TEST(League, PacketsAttachedInEachMembersFlowFileOnceAtATime) {
  Board a("Board A", "1:100/1");
  a.JoinLeague({{"1:100/2", host::MakeBoardKey().public_hex, "Board B"},
                {"2:200/3", host::MakeBoardKey().public_hex, "Far Away"},
                {"1:100/7.5", host::MakeBoardKey().public_hex, "A Point"}});
  ASSERT_EQ(a.LeagueKey().second, 0);
  a.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Al Alpha", "Ace", 12, 7));
  // A tosser's netmail for B, its last line without an end.
  const std::string netmail = "^/var/spool/ftn/out/1234abcd.pkt";
  const std::string flow_b = a.outbound() + "/00640002.flo";
  WriteFile(flow_b, netmail);
  const std::string flow_far = a.mailer + "/outb.002/00c80003.flo";
  const std::string flow_point = a.outbound() + "/00640007.pnt/00000005.flo";

  ASSERT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
  const std::string first = Waiting(a, "1.100.2.0");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Slurp(flow_b), netmail + "\n" + FlowLine(a, "1.100.2.0", first) + "\n");
  EXPECT_EQ(Slurp(flow_far), FlowLine(a, "2.200.3.0", first) + "\n");
  EXPECT_EQ(Slurp(flow_point), FlowLine(a, "1.100.7.5", first) + "\n");
  const std::string packet = Slurp(a.DoorPath("ZVLEAGUE.OUT/1.100.2.0/" + first));
  EXPECT_EQ(packet.rfind("ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t", 0), 0u) << packet;
  EXPECT_NE(packet.find("\r\nBOARD\tBoard A\r\nDOG\t12\t7\tAl Alpha\tAce\r\nSIG\t"),
            std::string::npos)
      << packet;

  // Nothing changed: nothing sent.
  ASSERT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
  EXPECT_EQ(Slurp(flow_b), netmail + "\n" + FlowLine(a, "1.100.2.0", first) + "\n");
  EXPECT_EQ(Waiting(a, "1.100.2.0"), first);

  // A new dog: the next packet replaces the one still waiting, but the
  // point's mailer is busy with it just now.
  a.door.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                        host::PlayerRecord("Al Alpha", "Ace", 12, 7) +
                                        host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  const std::string busy = a.outbound() + "/00640007.pnt/00000005.bsy";
  WriteFile(busy, "4242\n");
  const LeagueRun run = RunLeague(a);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const std::string second = Waiting(a, "1.100.2.0");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  std::string marked = FlowLine(a, "1.100.2.0", first);
  marked[0] = '~';
  EXPECT_EQ(Slurp(flow_b),
            netmail + "\n" + marked + "\n" + FlowLine(a, "1.100.2.0", second) + "\n");
  EXPECT_EQ(Waiting(a, "2.200.3.0"), second);
  EXPECT_EQ(Slurp(flow_point), FlowLine(a, "1.100.7.5", first) + "\n");
  // Logged, not printed: a busy mailer is no failure for cron to mail.
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(LogOf(a).find("to 1:100/7.5 (A Point) waits for the next run: " + busy + " is up"),
            std::string::npos)
      << LogOf(a);
  EXPECT_EQ(Slurp(busy), "4242\n");
  // Two hours old, its process alive: still the mailer's.
  WriteFile(busy, std::to_string(getpid()) + "\n");
  const time_t two_hours_ago = time(nullptr) - 7200;
  const utimbuf old_times{two_hours_ago, two_hours_ago};
  ASSERT_EQ(utime(busy.c_str(), &old_times), 0);
  ASSERT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
  EXPECT_EQ(Slurp(flow_point), FlowLine(a, "1.100.7.5", first) + "\n");
  EXPECT_EQ(Slurp(busy), std::to_string(getpid()) + "\n");

  // A flag left by a killed program: its process gone, two hours old.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  WriteFile(busy, std::to_string(gone) + "\n");
  ASSERT_EQ(utime(busy.c_str(), &old_times), 0);

  // Taken over as stale: the point gets the new packet.
  ASSERT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
  marked = FlowLine(a, "1.100.7.5", first);
  marked[0] = '~';
  EXPECT_EQ(Slurp(flow_point), marked + "\n" + FlowLine(a, "1.100.7.5", second) + "\n");
  EXPECT_EQ(Waiting(a, "1.100.7.5"), second);
  EXPECT_FALSE(fs::exists(busy));
  for (const std::string& flag :
       {a.outbound() + "/00640002.bsy", a.mailer + "/outb.002/00c80003.bsy"}) {
    EXPECT_FALSE(fs::exists(flag));
  }
}

// --- The door's side ---

TEST(League, AVisitTakesWhatWaitsAndTheMenuHasL) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  Board without("Board B", "1:100/2");  // the same board without the league
  Door& plain = without.door;
  WriteFile(b.inbound() + "/AAAA0007.ZVL", FromA(7));
  for (Door* door : {&b.door, &plain}) {
    door->Start();
    ASSERT_TRUE(host::ReachMenu(*door)) << door->Describe();
  }
  EXPECT_TRUE(Names(b.inbound()).empty());
  EXPECT_NE(LogOf(b).find("node 1  league: applied AAAA0007.ZVL from 1:100/1 (Board A)"),
            std::string::npos)
      << LogOf(b);
  EXPECT_NE(b.door.DoorFile("ZARVOLEA.ASC").find("Sly Stranger"), std::string::npos);
  // The menu with the league: one more entry, under Quit.
  auto same_but_the_entry = [&] {
    for (int row = 1; row <= 24; ++row) {
      if (row == 22) continue;
      EXPECT_EQ(b.door.caller.Row(row), plain.caller.Row(row)) << row;
    }
    EXPECT_EQ(b.door.caller.Cells(22, 1, 32), plain.caller.Cells(22, 1, 32));
    EXPECT_EQ(b.door.caller.Cells(22, 33, 12), "[L] League  ");
    EXPECT_EQ(plain.caller.Cells(22, 33, 12), "            ");
  };
  same_but_the_entry();

  b.door.Send("L");
  ASSERT_TRUE(b.door.WaitForCaller("Hit [Any Key] to Continue...")) << b.door.Describe();
  EXPECT_TRUE(AnyLineMatches(Lines(b.door.caller.Text()),
                             StandingRow("Sly Stranger", "Sneak", "Board A", "50", "40")))
      << b.door.Describe();
  EXPECT_TRUE(b.door.WaitForSameScreens()) << b.door.Describe();
  b.door.Send("x");
  ASSERT_TRUE(b.door.PumpUntil([&] { return b.door.caller.Row(23) == plain.caller.Row(23); }))
      << b.door.Describe();
  same_but_the_entry();
  for (Door* door : {&b.door, &plain}) {
    ASSERT_TRUE(host::QuitFromMenu(*door)) << door->Describe();
    ASSERT_EQ(door->WaitForExit(), 0) << door->Describe();
  }
  EXPECT_EQ(plain.DoorFile("ZARVO.LOG").find("league"), std::string::npos);
  for (const char* name : {"ZVLEAGUE.DAT", "ZVLEAGUE.LCK", "ZARVOLEA.ASC", "ZARVOLEA.ANS"}) {
    EXPECT_FALSE(plain.DoorFileExists(name)) << name;
  }
}

// Fifteen dogs of B's own and ten of A's: the twenty best of the league,
// ranked as ZARVOTOP ranks, fill a 24-row screen without scrolling it.
TEST(League, TheTwentyBestOfTheLeagueOnOneScreen) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  ASSERT_EQ(b.LeagueKey().second, 0);
  std::string records = host::PlaceholderRecord();
  for (int dog = 1; dog <= 15; ++dog) {
    records += host::PlayerRecord("Bea " + std::to_string(dog), "B" + std::to_string(dog), 40, dog);
  }
  b.door.WriteDoorFile("ZARVO.NAM", records);
  std::vector<LeagueDog> dogs;
  for (int dog = 10; dog >= 1; --dog) {
    dogs.push_back({40, 2 * dog, "Al " + std::to_string(dog), "A" + std::to_string(dog)});
  }
  WriteFile(b.inbound() + "/AAAA0007.ZVL",
            host::ScorePacket("DOGS", "1:100/1", 7, kMade, "Board A", dogs, kKeyOfA));
  ASSERT_EQ(RunLeague(b).exit_code, 0) << LogOf(b);

  // Wins 20, 18, 16, 15, 14 (B's before A's: equal in all, this board
  // first), 14, 13, 12, 12 ... down to the twentieth.
  const std::vector<std::string> order = {
      "Al 10",  "Al 9", "Al 8",  "Bea 15", "Bea 14", "Al 7",  "Bea 13", "Bea 12", "Al 6",  "Bea 11",
      "Bea 10", "Al 5", "Bea 9", "Bea 8",  "Al 4",   "Bea 7", "Bea 6",  "Al 3",   "Bea 5", "Bea 4"};
  const std::vector<std::string> plain = Lines(b.door.DoorFile("ZARVOLEA.ASC"));
  ASSERT_EQ(plain.size(), 23u) << b.door.DoorFile("ZARVOLEA.ASC");
  EXPECT_EQ(plain[1], "   # Owner          Dog          Board        Races  Wins Rate As of (UTC)");
  EXPECT_EQ(plain[2], " " + std::string(78, '-'));
  for (size_t place = 0; place < order.size(); ++place) {
    const std::string& line = plain[place + 3];
    const std::string rank = std::to_string(place + 1) + ".";
    EXPECT_EQ(line.substr(1, 4), std::string(3 - rank.size(), ' ') + rank + " ") << line;
    EXPECT_EQ(line.substr(5, order[place].size() + 1), order[place] + " ") << line;
    EXPECT_EQ(line.substr(33, 13), order[place][0] == 'A' ? "Board A      " : "Board B      ")
        << line;
    EXPECT_LE(line.size(), 79u);
  }
  host::Terminal screen(host::Terminal::Kind::kBbsCaller, 24, 80);
  screen.Feed(b.door.DoorFile("ZARVOLEA.ANS"));
  EXPECT_EQ(screen.Row(1).rfind(plain[0], 0), 0u) << screen.Text();
  EXPECT_EQ(screen.Row(23).rfind(plain[22], 0), 0u) << screen.Text();

  b.door.Start();
  ASSERT_TRUE(host::ReachMenu(b.door)) << b.door.Describe();
  b.door.Send("l");
  ASSERT_TRUE(b.door.WaitForCaller("Hit [Any Key] to Continue...")) << b.door.Describe();
  for (int row = 1; row <= 23; ++row) {
    if (row == 3) continue;  // the rule, in the PC's line glyph
    // This board's time is the moment of drawing.
    std::string shown = b.door.caller.Row(row);
    std::string written = plain[static_cast<size_t>(row) - 1];
    if (row > 3 && written.find("Board B") != std::string::npos) {
      shown = shown.substr(0, 63);
      written = written.substr(0, 63);
    }
    EXPECT_EQ(shown.rfind(written, 0), 0u) << row << "\n" << b.door.Describe();
  }
  EXPECT_EQ(b.door.caller.Cells(24, 26, 28), "Hit [Any Key] to Continue...");
  b.door.Send(" ");
  ASSERT_TRUE(host::QuitFromMenu(b.door)) << b.door.Describe();
  ASSERT_EQ(b.door.WaitForExit(), 0) << b.door.Describe();
}

TEST(League, NothingWaitingMeansNothingDone) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  WriteFile(b.inbound() + "/00640001.pkt", "a mail packet");
  b.door.Start();
  ASSERT_TRUE(host::ReachMenu(b.door)) << b.door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(b.door)) << b.door.Describe();
  ASSERT_EQ(b.door.WaitForExit(), 0) << b.door.Describe();
  for (const char* name : {"ZVLEAGUE.DAT", "ZVLEAGUE.LCK", "ZARVOLEA.ASC", "ZVLEAGUE.BAD"}) {
    EXPECT_FALSE(b.door.DoorFileExists(name)) << name;
  }
  EXPECT_EQ(LogOf(b).find("league"), std::string::npos) << LogOf(b);
}

TEST(League, ABadConfigurationStopsTheRunAndLeavesTheVisitWithout) {
  Board b("Board B", "1:100/2");
  b.door.WriteDoorFile("ZVLEAGUE.CFG", "League DOGS\r\nAddress 1:100\r\n");
  const LeagueRun run = RunLeague(b);
  EXPECT_EQ(run.exit_code, 78);
  const std::string problem =
      "ZVLEAGUE.CFG line 2: Address 1:100 is no FTN address (zone:net/node or "
      "zone:net/node.point)";
  EXPECT_EQ(run.errors, "zarvo --league: " + problem + "\n");

  b.door.Start();
  ASSERT_TRUE(host::ReachMenu(b.door)) << b.door.Describe();
  EXPECT_EQ(b.door.caller.Cells(22, 33, 10), "          ");
  ASSERT_TRUE(host::QuitFromMenu(b.door)) << b.door.Describe();
  ASSERT_EQ(b.door.WaitForExit(), 0) << b.door.Describe();
  EXPECT_NE(LogOf(b).find("node 1  league off for this visit: " + problem), std::string::npos)
      << LogOf(b);

  fs::remove(b.DoorPath("ZVLEAGUE.CFG"));
  const LeagueRun off = RunLeague(b);
  EXPECT_EQ(off.exit_code, 78);
  EXPECT_EQ(off.errors, "zarvo --league: ZVLEAGUE.CFG not found: this board is in no league\n");
}

// --- Keys ---

TEST(League, TheKeyIsMadeOnceAndEveryRunNeedsIt) {
  Board a("Board A", "1:100/1");
  a.JoinLeague(kRosterOfB);
  const LeagueRun without = RunLeague(a);
  EXPECT_EQ(without.exit_code, 78);
  EXPECT_NE(without.errors.find("ZVLEAGUE.KEY not found: make this board's key with zarvo "
                                "--league-key"),
            std::string::npos)
      << without.errors;

  const auto [printed, code] = a.LeagueKey();
  EXPECT_EQ(code, 0) << printed;
  EXPECT_TRUE(std::regex_match(printed, std::regex("[0-9a-f]{64}\n"))) << printed;
  struct stat info {};
  ASSERT_EQ(stat(a.DoorPath("ZVLEAGUE.KEY").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string kept = a.door.DoorFile("ZVLEAGUE.KEY");
  EXPECT_NE(kept.find(printed.substr(0, 64)), std::string::npos);
  // Again: the same key, nothing changed.
  EXPECT_EQ(a.LeagueKey(), std::make_pair(printed, 0));
  EXPECT_EQ(a.door.DoorFile("ZVLEAGUE.KEY"), kept);

  // This board's own Member line must carry that key.
  std::vector<LeagueMemberLine> roster = kRosterOfB;
  roster.push_back({a.address, kStrangersKey.public_hex, "Board A"});
  roster.erase(roster.begin());
  a.JoinLeague(roster);
  const LeagueRun mismatch = RunLeague(a);
  EXPECT_EQ(mismatch.exit_code, 78);
  EXPECT_NE(mismatch.errors.find("the key of this board's Member line 1:100/1 is not the one in "
                                 "ZVLEAGUE.KEY"),
            std::string::npos)
      << mismatch.errors;
  roster.back() = a.Member("Board A");
  a.JoinLeague(roster);
  EXPECT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
}

// --- Through a hub ---

// A and B each link only the hub H, which relays: A's dogs reach B and B's
// reach A, each board under the name of its Member line, never the name its
// own ZARVO.CFG gives it.
TEST(League, ThreeBoardsThroughAHub) {
  if (access(host::kBinkd, X_OK) != 0) {
    GTEST_SKIP() << host::kBinkd << " is not installed, and only root can install it: "
                 << "run make test as root once, or apt-get install binkd";
  }
  Board a("Alpha's own BBS", "1:100/1");
  Board h("The Hub's BBS", "1:100/5");
  Board b("Beta's own BBS", "1:100/2");
  const int port_a = host::FreeLoopbackPort();
  const int port_h = host::FreeLoopbackPort();
  const int port_b = host::FreeLoopbackPort();
  host::Binkd mailer_a(a.mailer, a.address, a.name, port_a, {{h.address, port_h, "HubA1"}});
  host::Binkd mailer_b(b.mailer, b.address, b.name, port_b, {{h.address, port_h, "HubB2"}});
  host::Binkd mailer_h(h.mailer, h.address, h.name, port_h,
                       {{a.address, port_a, "HubA1"}, {b.address, port_b, "HubB2"}});
  const std::vector<LeagueMemberLine> roster = {a.Member("Alpha Board"), h.Member("The Hub"),
                                                b.Member("Beta Board")};
  a.JoinLeague(roster, {h.address});
  b.JoinLeague(roster, {h.address});
  h.JoinLeague(roster, {}, {"Relay yes"});
  a.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Al Alpha", "Ace", 12, 7));
  b.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Bob Beta", "Bolt", 9, 4));
  h.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Hal Hub", "Hop", 5, 1));

  auto run_all = [&](const std::vector<const Board*>& boards) {
    for (const Board* board : boards) {
      const LeagueRun run = RunLeague(*board);
      ASSERT_EQ(run.exit_code, 0) << board->name << run.errors << LogOf(*board);
      EXPECT_EQ(run.errors, "") << board->name;
    }
  };
  auto polls = [&] {
    for (host::Binkd* mailer : {&mailer_a, &mailer_b}) {
      ASSERT_EQ(mailer->Poll(h.address), 0) << mailer->Log() << mailer_h.Log();
    }
  };
  run_all({&a, &b, &h});
  ASSERT_TRUE(mailer_h.Serve()) << mailer_h.Log();
  polls();
  // The hub applies both and relays each to the other board, and only there.
  run_all({&h});
  EXPECT_NE(LogOf(h).find("relayed"), std::string::npos) << LogOf(h);
  polls();
  run_all({&a, &b});

  const std::string al_row = StandingRow("Al Alpha", "Ace", "Alpha Board", "12", "7");
  const std::string bob_row = StandingRow("Bob Beta", "Bolt", "Beta Board", "9", "4");
  const std::string hal_row = StandingRow("Hal Hub", "Hop", "The Hub", "5", "1");
  for (const Board* board : {&a, &b, &h}) {
    const std::string standings = board->door.DoorFile("ZARVOLEA.ASC");
    for (const std::string& row : {al_row, bob_row, hal_row}) {
      EXPECT_TRUE(AnyLineMatches(Lines(standings), row)) << board->name << "\n"
                                                         << row << "\n"
                                                         << standings << LogOf(*board);
    }
    EXPECT_EQ(standings.find("own BBS"), std::string::npos) << standings;
    EXPECT_FALSE(fs::exists(board->DoorPath("ZVLEAGUE.BAD"))) << board->name;
    EXPECT_TRUE(Names(board->inbound()).empty()) << board->name;
  }
  // A packet came to B through the hub: signed by A, carried by H.
  EXPECT_NE(LogOf(b).find("from 1:100/1 (Alpha Board)"), std::string::npos) << LogOf(b);
}

// A hub passes on only what can change a table. Its own twenty dogs fill
// the standings, the twentieth with 10 wins in 20 races; A's packet reaches
// B through it when a dog of A's stands among the twenty best (one equal to
// the twentieth counts as in), or stood there before it (A's dogs left the
// table, which B must learn), and never otherwise.
struct HubCase : host::Labelled {
  std::vector<LeagueDog> earlier;  // A's packet applied in an earlier run; none when empty
  std::vector<LeagueDog> dogs;     // A's packet of this run
  bool relayed;
};

class HubRelays : public ::testing::TestWithParam<HubCase> {};

TEST_P(HubRelays, WhatCanChangeATable) {
  const HubCase& test = GetParam();
  Board h("The Hub's BBS", "1:100/5");
  const BoardKey key_of_b = host::MakeBoardKey();
  h.JoinLeague({{"1:100/1", kKeyOfA.public_hex, "Board A"},
                h.Member("The Hub"),
                {"1:100/2", key_of_b.public_hex, "Board B"}},
               {}, {"Relay yes"});
  std::string players = host::PlaceholderRecord();
  for (int wins = 10; wins < 30; ++wins) {
    players += host::PlayerRecord("Hub Owner " + std::to_string(wins),
                                  "Hub " + std::to_string(wins), 2 * wins, wins);
  }
  h.door.WriteDoorFile("ZARVO.NAM", players);
  auto from_a = [](uint64_t sequence, const std::vector<LeagueDog>& dogs) {
    return host::ScorePacket("DOGS", "1:100/1", sequence, kMade, "Board A", dogs, kKeyOfA);
  };
  // What waits for B: the bytes of each file its flow file attaches.
  auto waiting_for_b = [&] {
    std::vector<std::string> files;
    for (const std::string& line : Lines(Slurp(h.outbound() + "/00640002.flo"))) {
      if (!line.empty() && line[0] == '^') files.push_back(Slurp(line.substr(1)));
    }
    return files;
  };
  if (!test.earlier.empty()) {
    WriteFile(h.inbound() + "/AAAA0007.ZVL", from_a(7, test.earlier));
    const LeagueRun run = RunLeague(h);
    ASSERT_EQ(run.exit_code, 0) << run.errors << LogOf(h);
  }
  const std::string packet = from_a(8, test.dogs);
  WriteFile(h.inbound() + "/AAAA0008.ZVL", packet);
  const LeagueRun run = RunLeague(h);
  ASSERT_EQ(run.exit_code, 0) << run.errors << LogOf(h);
  EXPECT_EQ(run.errors, "");
  ASSERT_NE(LogOf(h).find("applied AAAA0008.ZVL from 1:100/1 (Board A): sequence 8"),
            std::string::npos)
      << LogOf(h);

  const std::vector<std::string> for_b = waiting_for_b();
  EXPECT_EQ(std::count(for_b.begin(), for_b.end(), packet), test.relayed ? 1 : 0) << LogOf(h);
  EXPECT_EQ(LogOf(h).find("not relayed AAAA0008.ZVL of 1:100/1 (Board A): no dog of that board "
                          "stands or stood among the twenty best") == std::string::npos,
            test.relayed)
      << LogOf(h);
  // Never back to the board that signed it.
  for (const std::string& line : Lines(Slurp(h.outbound() + "/00640001.flo"))) {
    EXPECT_EQ(line.find("RELAYED"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, HubRelays,
    ::testing::Values(HubCase{{"OutsideTheTwentyBest"}, {}, {{20, 9, "Al Alpha", "Ace"}}, false},
                      HubCase{{"IntoTheTwentyBest"}, {}, {{20, 11, "Al Alpha", "Ace"}}, true},
                      HubCase{{"TiedWithTheTwentieth"}, {}, {{20, 10, "Al Alpha", "Ace"}}, true},
                      HubCase{{"FallenOutOfTheTwentyBest"},
                              {{90, 80, "Al Alpha", "Ace"}},
                              {{20, 9, "Al Alpha", "Ace"}},
                              true},
                      HubCase{{"StillOutside"},
                              {{20, 8, "Al Alpha", "Ace"}},
                              {{20, 9, "Al Alpha", "Ace"}},
                              false}),
    host::CaseName());

// --- Healing over the days ---

// Moves what `from`'s outbound holds for `to` into `to`'s inbound, as the
// mailers would, and empties the flow file.
void Carry(const Board& from, const Board& to, const std::string& flow_name) {
  const std::string flow = from.outbound() + "/" + flow_name;
  for (const std::string& line : Lines(Slurp(flow))) {
    if (line.empty() || line[0] != '^') continue;
    const fs::path file = line.substr(1);
    fs::copy_file(file, to.inbound() + "/" + file.filename().string());
    fs::remove(file);
  }
  fs::remove(flow);
}

// 10:00 UTC on the day'th day from 1 January 2027.
std::string Day(int day) {
  tm parts{};
  parts.tm_year = 2027 - 1900;
  parts.tm_mday = day;
  parts.tm_hour = 10;
  const time_t seconds = timegm(&parts);
  gmtime_r(&seconds, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Each board resends at least every Resend days, so that one that lost its
// files has the league back within a week; a board silent for longer than
// Expire days leaves the standings, and returns with its next packet.
TEST(League, StandingsThatHealThemselves) {
  Board a("Board A", "1:100/1");
  Board b("Board B", "1:100/2");
  const std::vector<LeagueMemberLine> roster = {a.Member("Board A"), b.Member("Board B")};
  a.JoinLeague(roster);
  b.JoinLeague(roster);
  a.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Al Alpha", "Ace", 12, 7));
  b.door.WriteDoorFile("ZARVO.NAM",
                       host::PlaceholderRecord() + host::PlayerRecord("Bob Beta", "Bolt", 9, 4));
  auto run = [&](const Board& board, int day) {
    const LeagueRun done = RunLeague(board, {}, Day(day));
    EXPECT_EQ(done.exit_code, 0) << board.name << " day " << day << done.errors << LogOf(board);
    return done.errors;
  };
  auto shows_bob = [&](const std::string& as_of) {
    return AnyLineMatches(Lines(a.door.DoorFile("ZARVOLEA.ASC")),
                          R"( +\d+\. Bob Beta +Bolt +Board B +9 +4 +44% )" + as_of + " *");
  };
  run(a, 1);
  run(b, 1);
  Carry(b, a, "00640001.flo");
  Carry(a, b, "00640002.flo");
  run(a, 1);
  EXPECT_TRUE(shows_bob("2027-01-01 10:00")) << a.door.DoorFile("ZARVOLEA.ASC");

  // Day 3: A's ZVLEAGUE.DAT is damaged; the run moves it aside and goes on.
  a.door.WriteDoorFile("ZVLEAGUE.DAT", "ZARVO-LEAGUE-DATA\t1\r\nSENT\tx\r\n");
  const std::string said = run(a, 3);
  EXPECT_NE(said.find("ZVLEAGUE.DAT is damaged (a bad SENT line): moved aside as ZVLEAGUE.OLD"),
            std::string::npos)
      << said;
  EXPECT_EQ(a.door.DoorFile("ZVLEAGUE.OLD"), "ZARVO-LEAGUE-DATA\t1\r\nSENT\tx\r\n");
  EXPECT_FALSE(shows_bob(".*"));
  EXPECT_EQ(run(a, 3), "");  // afresh: nothing more to say

  // Day 7: B's ten best unchanged, its packet six days old: nothing goes.
  run(b, 7);
  EXPECT_FALSE(fs::exists(b.outbound() + "/00640001.flo"));
  // Day 8: a week old; B sends it again, and A has B's dogs back.
  run(b, 8);
  Carry(b, a, "00640001.flo");
  run(a, 8);
  EXPECT_TRUE(shows_bob("2027-01-08 10:00")) << a.door.DoorFile("ZARVOLEA.ASC") << LogOf(a);

  // Day 39: B silent for 31 days is left out, its data kept.
  run(a, 39);
  EXPECT_FALSE(shows_bob(".*")) << a.door.DoorFile("ZARVOLEA.ASC");
  EXPECT_NE(a.door.DoorFile("ZVLEAGUE.DAT").find("Bob Beta"), std::string::npos);
  // Its next packet brings it back.
  run(b, 39);
  Carry(b, a, "00640001.flo");
  run(a, 39);
  EXPECT_TRUE(shows_bob("2027-02-08 10:00")) << a.door.DoorFile("ZARVOLEA.ASC");
}

// --- Failures said as what they are ---

// The door's standard error without what strace says of itself.
std::string WithoutStrace(const std::string& errors) {
  std::string kept;
  for (const std::string& line : Lines(errors)) {
    if (line.rfind("/usr/bin/strace:", 0) != 0) kept += line + "\n";
  }
  return kept;
}

TEST(League, AnAppliedPacketThatCannotBeRemovedIsSaid) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  ASSERT_EQ(b.LeagueKey().second, 0);
  const std::string path = b.inbound() + "/AAAA0007.ZVL";
  WriteFile(path, FromA(7));
  const LeagueRun run = RunLeague(b, host::StraceFault("unlink,unlinkat", "error=EACCES", {path}));
  EXPECT_EQ(run.exit_code, 5) << run.errors;
  // Said once, with the path and the system's reason.
  EXPECT_EQ(WithoutStrace(run.errors),
            "zarvo --league: applied AAAA0007.ZVL, but it cannot be removed from the "
            "Inbound: " +
                path + ": Permission denied\n");
  EXPECT_TRUE(fs::exists(path));
}

// With the inbound on another file system, a refused file is copied into
// ZVLEAGUE.BAD/ and removed; one that cannot be removed leaves no copy, and
// one already there is never copied again.
TEST(League, ARefusedFileIsCopiedIntoBadOnce) {
  OtherFileSystem elsewhere;
  if (elsewhere.path().empty()) GTEST_SKIP() << "no directory can be made in /dev/shm";
  Board b("Board B", "1:100/2");
  b.inbound_directory = elsewhere.path();
  b.JoinLeague(kRosterOfB);
  ASSERT_EQ(b.LeagueKey().second, 0);
  const std::string path = b.inbound() + "/HOST0001.ZVL";
  const std::string bytes = FromA(8, kStrangersKey) + std::string(1 << 20, 'x');
  WriteFile(path, bytes);
  for (int round = 0; round < 3; ++round) {
    const LeagueRun run =
        RunLeague(b, host::StraceFault("unlink,unlinkat", "error=EACCES", {path}));
    EXPECT_EQ(run.exit_code, 5) << run.errors;
    EXPECT_NE(run.errors.find("refused HOST0001.ZVL: too big: more than 16384 bytes; it cannot be "
                              "removed from the Inbound: " +
                              path + ": Permission denied\n"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(Names(b.DoorPath("ZVLEAGUE.BAD")).empty());
  }
  // Its copy already there (as a sysop may have put it): only removed.
  WriteFile(b.DoorPath("ZVLEAGUE.BAD/HOST0001.ZVL"), bytes);
  const LeagueRun run = RunLeague(b);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Names(b.DoorPath("ZVLEAGUE.BAD")), std::vector<std::string>{"HOST0001.ZVL"});
  EXPECT_FALSE(fs::exists(path));
}

// SIGTERM while the door holds a member's busy flag: the flag goes with it.
TEST(League, TheBusyFlagGoesAtASignal) {
  Board a("Board A", "1:100/1");
  a.JoinLeague({{"1:100/2", kKeyOfC.public_hex, "Board B"}});
  ASSERT_EQ(a.LeagueKey().second, 0);
  const std::string flow = a.outbound() + "/00640002.flo";
  WriteFile(flow, "");
  const LeagueRun run = RunLeague(a, host::StraceFault("openat", "signal=TERM", {flow}));
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(fs::exists(a.DoorPath("ZVLEAGUE.DAT")));
  EXPECT_FALSE(fs::exists(a.outbound() + "/00640002.bsy"));
  ASSERT_EQ(RunLeague(a).exit_code, 0) << LogOf(a);
  EXPECT_NE(Slurp(flow).find("^"), std::string::npos);
}

// Races and wins as large as a packet may carry shorten; the time stays.
TEST(League, BigNumbersKeepEveryRowWithinEightyColumns) {
  Board b("Board B", "1:100/2");
  b.JoinLeague(kRosterOfB);
  ASSERT_EQ(b.LeagueKey().second, 0);
  WriteFile(b.inbound() + "/AAAA0007.ZVL",
            host::ScorePacket("DOGS", "1:100/1", 7, kMade, "Board A",
                              {{2147483647, 2147483647, std::string(35, 'O'), "Twelve Chars"},
                               {2147483647, 1234567, "Ann", "Rex"},
                               {99999, 99999, "Bea", "Ruff"}},
                              kKeyOfA));
  ASSERT_EQ(RunLeague(b).exit_code, 0) << LogOf(b);
  const std::vector<std::string> plain = Lines(b.door.DoorFile("ZARVOLEA.ASC"));
  ASSERT_EQ(plain.size(), 6u);
  const std::string time = R"(\d{4}-\d\d-\d\d \d\d:\d\d)";
  EXPECT_TRUE(std::regex_match(
      plain[3], std::regex(R"(  1\. O{14} Twelve Chars Board A      2147M 2147M 100% )" + time)))
      << plain[3];
  EXPECT_TRUE(std::regex_match(plain[4],
                               std::regex(R"(  2\. Ann +Rex +Board A +2147M 1234K   0% )" + time)))
      << plain[4];
  EXPECT_TRUE(std::regex_match(plain[5],
                               std::regex(R"(  3\. Bea +Ruff +Board A +99999 99999 100% )" + time)))
      << plain[5];
  for (const std::string& line : plain) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
