// Takes the README's pictures from the real programs, as the end-to-end tests
// drive them: each screen as the test host's terminal reads it, one file a
// screen. A file's first line names the looks of a cell in their order
// ("looks background foreground bold others", host::kPictureLookNames); then
// come the rows of host::Terminal::Picture, glyphs and looks in turn.
//
//   zarvo_screenshots OUTDIR
//
// title.screen, track.screen, outcome.screen, room.screen and
// zvconfig.screen, and race-NNN.screen: the caller's screen at every step of
// one race. The clock stands still at one moment, so every run draws the
// same race.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bbs_files.h"
#include "tests/support/host_process.h"

namespace {

using host::Door;
using host::StartOptions;

constexpr char kAnyKey[] = "Hit [Any Key] to Continue...";
constexpr char kMenuPrompt[] = " Races Left]: ";
constexpr char kOutcomePrompt[] = "Press [Any Key] to Continue.";
constexpr char kRoomPrompt[] = " (Actual) Min Left]: ";
// With this moment's seed the dog from gate 4 wins the visit's first race.
constexpr char kMoment[] = "2026-12-22 10:00:00";
constexpr int kWinningGate = 4;

std::string out_directory;

void Save(const std::string& name, const std::string& picture) {
  std::string looks = "looks";
  for (const std::string_view look : host::kPictureLookNames) looks += " " + std::string(look);
  std::ofstream(out_directory + "/" + name + ".screen", std::ios::trunc) << looks << "\n"
                                                                         << picture;
}

[[noreturn]] void Fail(const std::string& what, const Door& door) {
  std::fprintf(stderr, "zarvo_screenshots: %s\n%s\n", what.c_str(), door.Describe().c_str());
  std::exit(1);
}

void Await(Door& door, std::string_view text) {
  if (!door.WaitForCaller(text)) Fail("no \"" + std::string(text) + "\"", door);
}

StartOptions StandingClock() {
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  options.faketime = kMoment;
  options.extra_environment = {"FAKETIME_DONT_FAKE_MONOTONIC=1"};
  return options;
}

// One visit, stopped at each of the door's waits: the title, a race step by
// step, its outcome, then the farewell.
void Visit() {
  Door door;
  door.WriteDoorFile("ZARVO.NAM",
                     host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  StartOptions options = StandingClock();
  options.stop_at_waits = true;
  options.wait_clock_rate = 200;  // the race's steps pass at once, in order
  door.Start(options);
  enum class Stage { kTitle, kMenu, kBet, kGate, kStart, kRace, kQuit, kFarewell, kDone };
  Stage stage = Stage::kTitle;
  std::vector<std::string> frames;
  size_t cheer_frame = 0;  // the first with the cheer for the caller's dog
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!door.Ended()) {
    if (std::chrono::steady_clock::now() > deadline) Fail("the visit took too long", door);
    if (!door.PumpUntil([&] { return door.StoppedAtWait(); }, 100)) continue;
    const host::Terminal& screen = door.caller;
    std::string keys;
    switch (stage) {
      case Stage::kTitle:
        if (!screen.Contains(kAnyKey)) break;
        Save("title", screen.Picture());
        keys = "\r";
        stage = Stage::kMenu;
        break;
      case Stage::kMenu:
        if (!screen.Contains(kMenuPrompt)) break;
        keys = "p";
        stage = Stage::kBet;
        break;
      case Stage::kBet:
        if (!screen.Contains("How much time do you wish to bet?")) break;
        keys = "10\r";
        stage = Stage::kGate;
        break;
      case Stage::kGate:
        if (!screen.Contains("race from [1,2,3,4,5]?")) break;
        keys = std::to_string(kWinningGate);
        stage = Stage::kStart;
        break;
      case Stage::kStart:
        if (!screen.Contains("Press [A] to abort")) break;
        frames.push_back(screen.Picture());
        keys = " ";
        stage = Stage::kRace;
        break;
      case Stage::kRace:
        if (frames.back() != screen.Picture()) frames.push_back(screen.Picture());
        if (cheer_frame == 0 && screen.Row(16).find("...and they're off") == std::string::npos &&
            screen.Row(16).find("...") != std::string::npos) {
          cheer_frame = frames.size() - 1;
        }
        if (!screen.Contains(kOutcomePrompt)) break;
        Save("outcome", screen.Picture());
        keys = "k";
        stage = Stage::kQuit;
        break;
      case Stage::kQuit:
        if (!screen.Contains(kMenuPrompt)) break;
        keys = "q";
        stage = Stage::kFarewell;
        break;
      case Stage::kFarewell:
        if (!screen.Contains("Final statistics for")) break;
        keys = "k";
        stage = Stage::kDone;
        break;
      case Stage::kDone:
        break;
    }
    if (!keys.empty()) door.Send(keys);
    door.Resume();
  }
  if (stage != Stage::kDone || door.WaitForExit() != 0) Fail("the visit did not end well", door);
  // The track a few steps after the cheer, the dogs well on their way.
  const size_t track_frame = cheer_frame + 8;
  if (cheer_frame == 0 || track_frame >= frames.size()) Fail("no cheer in the race", door);
  Save("track", frames[track_frame]);
  for (size_t index = 0; index < frames.size(); ++index) {
    char name[32];
    std::snprintf(name, sizeof name, "race-%03zu", index);
    Save(name, frames[index]);
  }
}

// Two callers on a two-node board, both in the multi-node room: node 1's
// screen.
void Room() {
  auto ann = std::make_unique<Door>();
  const std::string bbs = ann->door_directory() + "/../bbs";
  std::filesystem::create_directory(bbs);
  std::ofstream(bbs + "/USERON.BBS", std::ios::binary | std::ios::trunc)
      << host::OnlineRecord("Ann Caller", 1, 38400, "Barkmoor", 0) +
             host::OnlineRecord("Bob Other", 2, 38400, "Hilltop", 0);
  ann->WriteDoorFile("ZARVO.CFG", host::MultiNodeConfig(bbs, 2));
  ann->WriteDoorFile("ZARVO.NAM", host::PlaceholderRecord() +
                                      host::PlayerRecord("Ann Caller", "Rex", 3, 1) +
                                      host::PlayerRecord("Bob Other", "Fido", 5, 2));
  Door bob(ann->door_directory());
  host::Caller second;
  second.name = "Bob Other";
  bob.WriteDropFile("EXITINFO.BBS", host::ExitInfo(second));
  bob.WriteDropFile("DORINFO1.DEF", host::DorInfo(2, 1));
  for (Door* door : {ann.get(), &bob}) {
    door->Start(StandingClock());
    Await(*door, kAnyKey);
    door->Send("\r");
    Await(*door, kMenuPrompt);
    door->Send("m");
    Await(*door, "Enter Multi-Node Room (Y/n)? ");
    door->Send("\r");
    Await(*door, kRoomPrompt);
  }
  Save("room", ann->caller.Picture());
  for (Door* door : {ann.get(), &bob}) {
    door->Send("x");
    Await(*door, "Final statistics for");
    door->Send("k");
    if (door->WaitForExit() != 0) Fail("a room's door did not end well", *door);
  }
}

// ZVCONFIG's menu on the sysop's terminal.
void Config() {
  Door door;
  StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.line = host::Line::kLocal;
  options.drop_argument = false;
  door.Start(options);
  if (!door.PumpUntil([&] { return door.sysop.Row(23).find("Please select") != std::string::npos; },
                      15000)) {
    Fail("no ZVCONFIG menu", door);
  }
  // Curses draws a screen's rows in an order of its own: wait until it is
  // quiet for a moment.
  for (size_t drawn = 0; drawn != door.sysop_bytes.size();) {
    drawn = door.sysop_bytes.size();
    door.PumpUntil([&] { return door.sysop_bytes.size() != drawn; }, 500);
  }
  Save("zvconfig", door.sysop.Picture());
  door.Send("\x1b[A\r");  // Up from the first row is Quit
  if (door.WaitForExit() != 0) Fail("ZVCONFIG did not end well", door);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zarvo_screenshots OUTDIR\n", stderr);
    return 64;
  }
  out_directory = argv[1];
  std::filesystem::create_directories(out_directory);
  Visit();
  Room();
  Config();
  return 0;
}
