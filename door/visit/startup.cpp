#include "door/visit/startup.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/zarvo_cfg.h"
#include "door/files/caller_lock.h"
#include "door/files/player_files.h"
#include "door/files/program_exit.h"
#include "door/kennel/dog_naming.h"
#include "door/league/exchange.h"
#include "door/log/visit_log.h"
#include "door/log/visit_story.h"
#include "door/multinode/node_files.h"
#include "door/state/visit_state.h"
#include "door/terminal/fossil.h"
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
#include "platform/line.h"
#include "platform/wait.h"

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

[[noreturn]] void ReportMissingFile(const std::string& path) {
  LocalLineEnd();
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalText(kBrightCyan, "Zarvo Error: ");
  LocalText(kYellow, path + " ");
  LocalLine(kBrightCyan, "not found!");
  LocalLine(kBrightCyan, "  Please read the documentation of file setup information.");
  EndProgram(0);
}

void RequireFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) ReportMissingFile(path);
}

// In local operation the sysop's terminal is standard input and output: a
// first look at the port line lets it show the set-up's messages too.
void OpenLocalConsoleEarly(const DropStart& drop) {
  const std::optional<bool> local = LocalOperationAhead(drop);
  if (local && !platform::ConsoleAttachStdio(*local)) StopTerminalTooSmall();
}

}  // namespace

void RunVisit(int argc, char** argv) {
  RegisterDoorEnds();
  ReportLogFailureWith(ShowLogFailure);
  const CommandLine command_line = ReadCommandLine(argc, argv);
  if (command_line.league) std::exit(RunLeagueExchange());
  platform::InstallHangupSignals();
  if (!platform::ConsoleOpen()) StopTerminalTooSmall();
  visit.win_limit_reached = false;
  visit.races_used_up = false;
  visit.player_record_known = false;

  visit.drop_directory = command_line.drop_directory;
  visit.named_drop_file = command_line.drop_file;
  visit.remote_caller = command_line.remote;
  visit.exact_output = command_line.exact_output;
  platform::LineSetTerminal(command_line.terminal);
  const DropStart drop = TakeDropFiles();
  OpenLocalConsoleEarly(drop);
  RequireFile(common::kConfigFileName);
  if (!drop.missing_path.empty()) ReportMissingFile(drop.missing_path);
  visit.version_date = "Feb. 22, 1991";
  visit.version_text = "3.00";

  // The drop files before the door's own files: a start they stop leaves
  // the door directory as it was.
  ReadDropFiles(drop);
  if (!platform::ConsoleAttachStdio(LocalOperation())) StopTerminalTooSmall();
  if (LocalOperation() && !platform::ConsoleOnTerminal()) StopLocalTerminalUnusable();
  SetUpPlayerFile();
  CheckDailyReset();
  visit.races_left_slot = -1;
  SeedRandomFromClock();

  ReadConfiguration();
  HoldCallerLock();
  RemoveStaleDoorFiles();
  visit.multi_node = visit.node_count >= 2;
  if (visit.multi_node) FindNodeAndRegister();
  SetLogNode(visit.multi_node ? visit.node_text : "1");
  visit.races_left_today = visit.max_races_per_day;
  visit.entry_time = platform::GetTimeOfDay();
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
