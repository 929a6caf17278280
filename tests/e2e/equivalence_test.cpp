// The caller's screen is the same whether the door sends only what changes
// (its default) or every byte as written (--exact-output): scripted whole
// visits run both ways side by side, each door stopped at every one of its
// waits (each wait begins with a flush), and at each the caller's terminal
// must show the same glyphs, colours, cursor and bells in both runs.
//
// Both runs start on the same frozen time of day, so both draw the same
// random numbers and count the same minutes. The monotonic clock, for the
// race's pace and the pauses, moves only in the door's waits (see
// wait_probe.cpp), so the host's pace at the screens changes nothing.
// The same keys go to both at the same screens. A door may stop more than
// once at one screen (a wait that wakes and waits again), so repeated
// pictures count once.
//
// Some hosts (ENiGMA½, WWIV's pump) make every LF the door sends a CR LF: at
// every wait of both runs a second caller's terminal, fed the same bytes so
// rewritten, must show the same screen too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

using host::Caller;
using host::Door;
using host::StartOptions;
using host::scripts::kAnyKey;
using host::scripts::kMenuPrompt;
using host::scripts::kOutcomePrompt;
using host::scripts::kRoomPrompt;

// What the caller does at one wait of the door: keys to type (maybe none),
// or nothing yet, the door held where it is.
struct Action {
  std::string keys;
  bool hold = false;
};

// Called at every wait with the door and the script's own stage counter.
using Script = std::function<Action(Door& door, size_t& stage)>;

// At the first wait where `screen` is shown (and `ready` holds), `keys`.
struct Step {
  std::string screen;
  std::string keys;
  std::function<bool()> ready = nullptr;
};

Script Steps(std::vector<Step> steps) {
  return [steps](Door& door, size_t& stage) -> Action {
    if (stage >= steps.size() || !door.caller.Contains(steps[stage].screen)) return {};
    if (steps[stage].ready && !steps[stage].ready()) return {"", true};
    return {steps[stage++].keys};
  };
}

std::vector<Step> Race(const std::string& bet, const std::string& gate) {
  return {{kMenuPrompt, "p"},
          {"How much time do you wish to bet?", bet + "\r"},
          {"race from [1,2,3,4,5]?", gate},
          {"any other key to start the race!", " "},
          {kOutcomePrompt, "k"}};
}

std::vector<Step> Joined(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One door of one run: its script and the pictures at its waits.
struct DoorRun {
  std::unique_ptr<Door> door;
  Script script;
  size_t stage = 0;
  std::vector<std::string> pictures;
  int stops = 0;
  // The caller's terminal behind a CR LF host, and how much of the line it
  // has been fed.
  std::unique_ptr<host::Terminal> behind_crlf;
  size_t crlf_fed = 0;
  std::string crlf_difference;  // at the first wait where it showed another screen
};

std::string PictureOf(const Door& door) {
  return door.caller.Picture() + "bells " +
         std::to_string(std::count(door.line_bytes.begin(), door.line_bytes.end(), '\x07'));
}

// The rows of two pictures that differ, numbered, for a failure's message.
std::string Differences(const std::string& shadowed, const std::string& exact) {
  std::istringstream left(shadowed);
  std::istringstream right(exact);
  std::string report;
  std::string a;
  std::string b;
  for (int line = 1; std::getline(left, a) && std::getline(right, b); ++line) {
    if (a != b)
      report += "line " + std::to_string(line) + ":\n  shadow: " + a + "\n  exact:  " + b + "\n";
  }
  return report;
}

void CompareBehindCrLf(DoorRun& run, const std::string& picture) {
  const std::string& bytes = run.door->line_bytes;
  run.behind_crlf->Feed(host::WithCrLf(std::string_view(bytes).substr(run.crlf_fed)));
  run.crlf_fed = bytes.size();
  if (!run.crlf_difference.empty()) return;
  const std::string rewritten =
      run.behind_crlf->Picture() + picture.substr(picture.rfind("bells "));
  if (rewritten != picture) {
    run.crlf_difference =
        "at wait " + std::to_string(run.stops) + " (odd lines glyphs, even " +
        "lines colours; \"shadow\" behind the host, \"exact\" the plain line):\n" +
        Differences(rewritten, picture);
  }
}

// Drives every door to its end, each by its own script.
void RunAll(std::vector<DoorRun*> runs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  for (;;) {
    bool all_ended = true;
    for (DoorRun* run : runs) {
      Door& door = *run->door;
      if (door.Ended()) continue;
      all_ended = false;
      if (!door.StoppedAtWait()) {
        door.PumpUntil([&] { return door.StoppedAtWait(); }, 5);
        if (!door.StoppedAtWait()) continue;
        ++run->stops;
        const std::string picture = PictureOf(door);
        CompareBehindCrLf(*run, picture);
        if (run->pictures.empty() || run->pictures.back() != picture) {
          run->pictures.push_back(picture);
        }
      }
      const Action action = run->script(door, run->stage);
      if (action.hold) {
        door.PumpUntil([] { return false; }, 2);  // the other doors go on meanwhile
        continue;
      }
      if (!action.keys.empty()) door.Send(action.keys);
      door.Resume();
    }
    if (all_ended) return;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << runs.front()->door->Describe();
  }
}

void ExpectSamePictures(const DoorRun& shadowed, const DoorRun& exact) {
  EXPECT_GT(exact.stops, 10);
  EXPECT_TRUE(shadowed.crlf_difference.empty())
      << "shadowed, behind a CR LF host, " << shadowed.crlf_difference;
  EXPECT_TRUE(exact.crlf_difference.empty())
      << "--exact-output, behind a CR LF host, " << exact.crlf_difference;
  const size_t common = std::min(shadowed.pictures.size(), exact.pictures.size());
  for (size_t index = 0; index < common; ++index) {
    ASSERT_TRUE(shadowed.pictures[index] == exact.pictures[index])
        << "screen " << index << " differs (odd lines glyphs, even lines colours):\n"
        << Differences(shadowed.pictures[index], exact.pictures[index]) << "the exact screen:\n"
        << exact.pictures[index];
  }
  EXPECT_EQ(shadowed.pictures.size(), exact.pictures.size());
  EXPECT_LT(shadowed.door->line_bytes.size(), exact.door->line_bytes.size());
}

StartOptions Options(bool exact, bool utf8 = false) {
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  options.stop_at_waits = true;
  options.faketime = "2026-12-22 10:00:00";  // stopped: the same seed in both runs
  options.extra_environment = {"FAKETIME_DONT_FAKE_MONOTONIC=1"};
  // No screen depends on how long a wait lasts, only on the order of the
  // waits: each passes two hundred times as fast.
  options.wait_clock_rate = 200;
  if (exact) options.extra_arguments.push_back("--exact-output");
  if (utf8) {
    options.extra_arguments.push_back("--utf8");
    options.caller_utf8 = true;
  }
  return options;
}

// A run's door, started; its second caller's terminal of the same kind.
void StartRun(DoorRun& run, const StartOptions& options) {
  run.behind_crlf = std::make_unique<host::Terminal>(
      options.caller_utf8 ? host::Terminal::Kind::kUtf8 : host::Terminal::Kind::kBbsCaller, 24, 80);
  run.door->Start(options);
}

struct VisitCase : host::Labelled {
  int16_t minutes_left;
  std::vector<std::string> config;  // ZARVO.CFG lines 2 to 5: races, win, ratios
  std::function<Script()> script;
  bool utf8 = false;  // the caller's terminal speaks UTF-8
};

class Equivalence : public ::testing::TestWithParam<VisitCase> {};

TEST_P(Equivalence, TheSameScreensAtEveryWait) {
  DoorRun runs[2];
  for (int mode = 0; mode < 2; ++mode) {
    DoorRun& run = runs[mode];
    run.door = std::make_unique<Door>();
    Caller caller;
    caller.minutes_left = GetParam().minutes_left;
    run.door->WriteDropFile("EXITINFO.BBS", host::ExitInfo(caller));
    std::vector<std::string> lines = host::DefaultConfigLines();
    std::copy(GetParam().config.begin(), GetParam().config.end(), lines.begin() + 1);
    run.door->WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
    run.door->WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                             host::PlayerRecord("Ann Caller", "Rex", 3, 1, "o=>"));
    run.script = GetParam().script();
    StartRun(run, Options(mode == 1, GetParam().utf8));
  }
  RunAll({&runs[0], &runs[1]});
  EXPECT_EQ(runs[1].door->WaitForExit(), 0) << runs[1].door->Describe();
  EXPECT_EQ(runs[0].door->WaitForExit(), 0) << runs[0].door->Describe();
  ExpectSamePictures(runs[0], runs[1]);
  EXPECT_EQ(runs[0].door->DropFile("EXITINFO.BBS"), runs[1].door->DropFile("EXITINFO.BBS"));
}

const std::vector<Step> kTitle = {{kAnyKey, "\r"}};
const std::vector<Step> kQuit = {{kMenuPrompt, "q"}, {"   Press any key...", "k"}};

// Races until the win-limit screen: a caller's race that places wins it
// (with this seed the first, from gate 4).
Script RacesToTheWinLimit() {
  std::vector<Step> steps = kTitle;
  for (int race = 0; race < 8; ++race) {
    const std::vector<Step> one = Race("1", "4");
    steps.insert(steps.end(), one.begin(), one.end());
  }
  const Script races = Steps(steps);
  auto after_limit = std::make_shared<std::optional<size_t>>();
  const Script rest = Steps({{"Press Any Key...", "k"},
                             {kMenuPrompt, "p"},
                             {"already won the maximum amount", ""},
                             {"Main Menu Commands", "s"},
                             {"   Press any key...", "k"},
                             {kMenuPrompt, "q"},
                             {"   Press any key...", "k"}});
  return [races, rest, after_limit](Door& door, size_t& stage) -> Action {
    if (!*after_limit && door.caller.Contains("Your winnings have exceeded the track limit!")) {
      *after_limit = 0;
    }
    if (*after_limit) return rest(door, **after_limit);
    return races(door, stage);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Visits, Equivalence,
    ::testing::Values(
        VisitCase{{"RacesPanelsEditorAndNaming"},
                  60,
                  {"10", "60", "2", "1"},
                  [] {
                    return Steps(Joined({kTitle,
                                         {{kMenuPrompt, "h"},
                                          {"   Press any key...", "k"},
                                          {kMenuPrompt, "i"},
                                          {"   Press Any Key...", "k"},
                                          {kMenuPrompt, "s"},
                                          {"   Press any key...", "k"},
                                          {kMenuPrompt, "e"},
                                          {"Enter Doggie Editor (Y/n)? ", "y"},
                                          {"Doggie Editor Commands", "1"},
                                          {"LETTER or SYMBOL for the ", "!"},
                                          {"Doggie Editor Commands", "6"},
                                          {kMenuPrompt, "n"},
                                          {"Re-Name Your Dog (Y/n)? ", "y"},
                                          {"Please enter NEW name", "Bolt\r"},
                                          {kMenuPrompt, "r"}},
                                         Race("5", "3"),
                                         Race("7", "5"),
                                         {{kMenuPrompt, "x"},
                                          {kMenuPrompt, "m"},
                                          // An arrow key typed into the name is echoed.
                                          {kMenuPrompt, "n"},
                                          {"Re-Name Your Dog (Y/n)? ", "y"},
                                          {"Please enter NEW name", "Rover\x1b[A\b\b\r"}},
                                         kQuit}));
                  }},
        VisitCase{{"TheWinLimit"}, 60, {"99", "1", "31", "31"}, RacesToTheWinLimit},
        VisitCase{{"OutOfTime"},
                  5,
                  {"10", "60", "0", "0"},
                  [] {
                    return Steps(Joined({kTitle, Race("5", "1"), {{"Press any key...", "k"}}}));
                  }},
        VisitCase{{"ARaceInUtf8"},
                  60,
                  {"10", "60", "2", "1"},
                  [] {
                    return Steps(Joined({kTitle,
                                         Race("5", "3"),
                                         {{kMenuPrompt, "h"}, {"   Press any key...", "k"}},
                                         kQuit}));
                  },
                  true}),
    host::CaseName());

// The two-node race: node 1 and node 2 in one directory, once each way.
TEST(Equivalence, TheTwoNodeRace) {
  struct Pair {
    std::unique_ptr<Door> first;
    std::unique_ptr<Door> second;
    DoorRun runs[2];
  } pairs[2];
  for (int mode = 0; mode < 2; ++mode) {
    Pair& pair = pairs[mode];
    pair.runs[0].door = std::make_unique<Door>();
    Door& ann = *pair.runs[0].door;
    const std::string bbs = ann.door_directory() + "/../bbs";
    std::filesystem::create_directory(bbs);
    std::ofstream(bbs + "/USERON.BBS", std::ios::binary)
        << host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
               host::OnlineRecord("Bob Other", 2, 0, "Hilltop", 1);
    ann.WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs, 2));
    ann.WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                       host::PlayerRecord("Ann Caller", "Rex", 0, 0) +
                                       host::PlayerRecord("Bob Other", "Fido", 0, 0));
    pair.runs[1].door = std::make_unique<Door>(ann.door_directory());
    Door& bob = *pair.runs[1].door;
    Caller other;
    other.name = "Bob Other";
    bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(other));
    bob.WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 1));
    const std::vector<Step> into_room = {{kMenuPrompt, "m"},
                                         {"Enter Multi-Node Room (Y/n)? ", "\r"}};
    const std::vector<Step> out = {{"...and the race goes to Node #", "k"},
                                   {kRoomPrompt, "q"},
                                   {kMenuPrompt, "q"},
                                   {"   Press any key...", "k"}};
    // Each node's caller acts once the other's screen shows it waiting for
    // him (a door writes its screen out as it starts to wait), so that both
    // runs meet the same screens.
    const Door* ann_screen = &ann;
    const Door* bob_screen = &bob;
    pair.runs[0].script = Steps(Joined(
        {kTitle,
         into_room,
         {{kRoomPrompt, "r", [ann_screen] { return ann_screen->DoorFileExists("2INROOM.ZVM"); }},
          {"Node 1: Press any key to start race!", " ",
           [bob_screen] { return bob_screen->caller.Contains("Both nodes are ready!"); }}},
         out}));
    pair.runs[1].script = Steps(
        Joined({kTitle,
                into_room,
                {{kRoomPrompt, "r",
                  [ann_screen] { return ann_screen->caller.Contains("Waiting for Node #02."); }}},
                out}));
    StartRun(pair.runs[0], Options(mode == 1));
    StartRun(pair.runs[1], Options(mode == 1));
  }
  RunAll({&pairs[0].runs[0], &pairs[0].runs[1], &pairs[1].runs[0], &pairs[1].runs[1]});
  for (int node = 0; node < 2; ++node) {
    SCOPED_TRACE(node + 1);
    EXPECT_EQ(pairs[0].runs[node].door->WaitForExit(), 0);
    EXPECT_EQ(pairs[1].runs[node].door->WaitForExit(), 0);
    ExpectSamePictures(pairs[0].runs[node], pairs[1].runs[node]);
  }
}

}  // namespace
