#include "door/visit/startup.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/exit_codes.h"
#include "common/zarvo_cfg.h"
#include "door/files/caller_lock.h"
#include "door/files/player_files.h"
#include "door/files/program_exit.h"
#include "door/kennel/dog_naming.h"
#include "door/league/exchange.h"
#include "door/log/visit_log.h"
#include "door/log/visit_story.h"
#include "door/multinode/node_files.h"
#include "door/multinode/node_pages.h"
#include "door/state/visit_state.h"
#include "door/sysop/new_season.h"
#include "door/sysop/who_is_playing.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/output.h"
#include "door/track/random.h"
#include "door/track/statistics.h"
#include "door/track/title_screen.h"
#include "door/track/track_screen.h"
#include "door/track/version_box.h"
#include "door/visit/command_line.h"
#include "door/visit/drop_files.h"
#include "door/visit/eligibility.h"
#include "door/visit/main_menu.h"
#include "door/visit/settings.h"
#include "door/visit/status_line.h"
#include "door/visit/visit_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hangup.h"
#include "platform/line.h"

VisitState visit;

namespace {

// ZARVO.LOG cannot be written: the sysop's console says so, once (and
// standard error, when no sysop's screen shows the visit).
void ShowLogFailure(std::string_view why) {
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, "Zarvo Warning: " + std::string(why));
}

void SeedRandomFromClock() {
  const platform::TimeOfDay now = platform::GetTimeOfDay();
  SeedRandom(((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths);
}

// `looked_for_too`: a last line naming the other files looked for.
[[noreturn]] void ReportMissingFile(const std::string& path, const std::string& looked_for_too) {
  LocalLineEnd();
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalText(kBrightCyan, "Zarvo Error: ");
  LocalText(kYellow, path + " ");
  LocalLine(kBrightCyan, "not found!");
  LocalLine(kBrightCyan, "  Please read the documentation of file setup information.");
  if (!looked_for_too.empty()) LocalLine(kBrightCyan, "  " + looked_for_too);
  EndProgram(common::kExitFileMissing);
}

void RequireFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) ReportMissingFile(path, "");
}

// The drop directory as the sysop knows it: the current one by its path.
std::string DropDirectoryName() {
  if (visit.drop_directory.empty()) {
    char here[4096];
    return getcwd(here, sizeof here) != nullptr ? here : ".";
  }
  std::string name = visit.drop_directory;
  if (name.size() > 1) name.pop_back();
  return name;
}

// Without a drop file named, every kind was looked for in the directory.
[[noreturn]] void ReportMissingDropFile(const DropStart& drop) {
  const std::string others =
      visit.named_drop_file.empty()
          ? "Also looked for DOOR32.SYS, DOOR.SYS and DORINFOn.DEF in " + DropDirectoryName() + "."
          : "";
  ReportMissingFile(drop.missing_path, others);
}

// Said before the console starts in local operation, so that a terminal too
// small for it is not the first thing the sysop reads.
std::string WhyLocal(const DropStart& drop) {
  const std::string local = "Zarvo: local operation, as " + LocalOperationSource(drop) +
                            " says: this terminal is the caller's.";
  if (drop.choice.source == DropSource::kDoor32) {
    return local +
           " For a remote caller of a host that writes comm type 0 for every caller, "
           "run zarvo --remote.";
  }
  return local +
         " For a remote caller the host must name his port there (zarvo --remote is "
         "for DOOR32.SYS's comm type 0).";
}

// In local operation the sysop's terminal is standard input and output: a
// first look at the port line lets it show the set-up's messages too.
void OpenLocalConsoleEarly(const DropStart& drop) {
  const std::optional<bool> local = LocalOperationAhead(drop);
  if (local && !platform::ConsoleAttachStdio(*local, WhyLocal(drop))) StopTerminalTooSmall();
}

}  // namespace

void RunVisit(int argc, char** argv) {
  RegisterDoorEnds();
  ReportLogFailureWith(ShowLogFailure);
  const CommandLine command_line = ReadCommandLine(argc, argv);
  if (command_line.league) std::exit(RunLeagueExchange());
  if (command_line.league_key) std::exit(RunLeagueKey());
  if (command_line.who) std::exit(ShowWhoIsPlaying());
  if (command_line.new_season) std::exit(StartNewSeason());
  platform::InstallHangupSignals();
  if (!platform::ConsoleOpen()) StopTerminalTooSmall();
  visit.win_limit_reached = false;
  visit.races_used_up = false;
  visit.player_record_known = false;

  visit.drop_directory = command_line.drop_directory;
  visit.named_drop_file = command_line.drop_file;
  visit.remote_caller = command_line.remote;
  visit.caller_on_stdio = command_line.stdio;
  visit.exact_output = command_line.exact_output;
  platform::LineSetTerminal(command_line.terminal);
  const DropStart drop = TakeDropFiles();
  // Every line of the log from here on names the node the drop file names.
  if (NodeAhead(drop) >= 0) SetLogNode(std::to_string(NodeAhead(drop)));
  OpenLocalConsoleEarly(drop);
  RequireFile(common::kConfigFileName);
  if (!drop.missing_path.empty()) ReportMissingDropFile(drop);
  visit.version_date = "Feb. 22, 1991";
  visit.version_text = "3.00";

  // The drop files before the door's own files: a start they stop leaves
  // the door directory as it was.
  ReadDropFiles(drop);
  if (!platform::ConsoleAttachStdio(LocalOperation(), WhyLocal(drop))) StopTerminalTooSmall();
  if (LocalOperation() && !platform::ConsoleOnTerminal()) {
    StopLocalTerminalUnusable(LocalOperationSource(drop));
  }
  SetUpPlayerFile();
  CheckDailyReset();
  visit.races_left_slot = -1;
  SeedRandomFromClock();

  ReadConfiguration();
  visit.multi_node = visit.node_count >= 2;
  if (visit.multi_node) FindNode();
  const std::string node = visit.multi_node       ? visit.node_text
                           : visit.drop_node >= 0 ? std::to_string(visit.drop_node)
                                                  : "1";
  SetLogNode(node);
  HoldCallerLock(node);
  RemoveStaleDoorFiles();
  if (visit.multi_node) {
    RegisterOnNode();
    if (visit.other_node != 0) ListenForPages();
  }
  visit.races_left_today = visit.max_races_per_day;
  visit.entry_ms = platform::MonotonicMs();
  visit.net_minutes = 0;
  visit.used_adjustment = 0;
  visit.standard_dog_shape =
      std::string(visit.shape_characters.begin(), visit.shape_characters.end());
  visit.dog_shape = visit.standard_dog_shape;
  FillColourTable();
  DrawStatusLine();
  if (!LocalOperation()) OpenRemotePort();
  LogVisitStart(DropFilesTaken(drop), DropFilesPassedOver(drop));
  StartLeagueForVisit(visit.bbs_name);

  platform::ConsoleBackground(0);
  ClearScreen();
  LoadRacesLeft();
  CheckEligibility();
  LookUpDailyLimits();

  ShowTitleScreen();
  FindPlayer();
  if (visit.dog_name != kNoDogYet) visit.player_record_known = true;
  if (visit.dog_name == kNoDogYet) {
    IntroduceNewPlayer();
    visit.player_record_known = true;
  }
  ClearScreen();
  DrawVersionBox();
  DrawTrackScreen();
  RunMainMenu();
  ShowFarewell();
  CloseDoor();
}
