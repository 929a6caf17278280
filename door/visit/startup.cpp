#include "door/visit/startup.h"

#include <unistd.h>

#include <string>

#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/terminal/fossil.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/main_menu.h"
#include "door/track/random.h"
#include "door/track/track_screen.h"
#include "door/track/version_box.h"
#include "door/visit/drop_files.h"
#include "door/visit/player_files.h"
#include "door/visit/program_exit.h"
#include "door/visit/status_line.h"
#include "door/visit/visit_end.h"
#include "door/visit/visit_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/wait.h"

VisitState visit;

namespace {

const std::string kConfigFile = "ZARVO.CFG";

void SeedRandomFromClock() {
  const platform::TimeOfDay now = platform::GetTimeOfDay();
  SeedRandom(((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths);
}

void TakeDropDirectory(int argc, char** argv) {
  visit.drop_directory.clear();
  if (argc > 1 && std::string(argv[1]).size() > 1)
    visit.drop_directory = std::string(argv[1]) + "/";
}

void RequireFile(const std::string& path) {
  if (access(path.c_str(), R_OK) == 0) return;
  LocalLineEnd();
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalText(kBrightCyan, "Zarvo Error: ");
  LocalText(kYellow, path + " ");
  LocalLine(kBrightCyan, "not found!");
  LocalLine(kBrightCyan, "  Please read the documentation of file setup information.");
  EndProgram(0);
}

struct BbsType {
  char letter;
  const char* name;
};

constexpr BbsType kBbsTypes[] = {
    {'R', "RemoteAccess"},
    {'Q', "QuickBBS"},
    {'S', "SuperBBS"},
};

void InvalidLimit(const char* setting) {
  LocalLineEnd();
  LocalText(kWhite, "Zarvo");
  LocalLine(kBrightGreen, std::string(" Error! - Invalid \"") + setting + "\" setting!");
  LocalLineEnd();
  EndProgram(0);
}

void ReadConfiguration() {
  std::string bytes;
  CheckFile(common::ReadWholeFile(kConfigFile, &bytes), kConfigFile);
  common::DoorSettings settings;
  int bad_line = 0;
  const int code = common::ParseDoorSettings(bytes, &settings, &bad_line);
  CheckFile(code, kConfigFile + " line " + std::to_string(bad_line));
  visit.bbs_name = settings.bbs_name;
  visit.max_races_per_day = settings.max_races_per_day;
  visit.max_win_per_day = settings.max_win_per_day;
  visit.win_ratio = settings.win_ratio;
  visit.second_ratio = settings.second_ratio;
  visit.bbs_type_letter = settings.type_letter;
  visit.bbs_path = settings.bbs_path;
  visit.node_count = settings.node_count;

  visit.bbs_type_name.clear();
  const char letter = static_cast<char>(toupper(static_cast<unsigned char>(visit.bbs_type_letter)));
  for (const BbsType& type : kBbsTypes) {
    if (type.letter == letter) visit.bbs_type_name = type.name;
  }
  if (visit.bbs_type_name.empty()) {
    LocalLineEnd();
    LocalLineEnd();
    LocalText(kWhite, "\xfe ");
    LocalText(kBrightCyan, "Invalid ");
    LocalText(kYellow, "BBS Type ");
    LocalText(kBrightCyan, "in ZARVO.CFG.  Defaulting to ");
    LocalText(kYellow, "RemoteAccess");
    LocalLine(kBrightCyan, "...");
    visit.bbs_type_name = "RemoteAccess";
    platform::Delay(3000);
  }
  if (visit.max_races_per_day < 1 || visit.max_races_per_day > 999) {
    InvalidLimit("Maximum Races per Day");
  }
  if (visit.max_win_per_day < 1 || visit.max_win_per_day > 999) {
    InvalidLimit("Maximum Win Amount per Day");
  }
}

void LoadSetup() {
  ReadDorInfo();
  ReadExitInfo();
  ReadConfiguration();
}

void RefuseAnsi() {
  platform::ConsoleTextColour(LocalColour(kGrey));
  SendLine("           Sorry, this game requires that your ANSI graphics be set ON.");
  SendLine("           If you can display ANSI graphics, please toggle them on and");
  SendLine("           re-enter the door!");
  SendLine("");
  SendLine("                                           - Thank you!");
  SendLine("");
}

void SendRefusalDog() {
  SetColour(kBrightCyan);
  SendText("     " + visit.standard_dog_shape);
  SetColour(kWhite);
}

void RefuseShortTime() {
  SendRefusalDog();
  SendLine(" :  Sorry, you must have a minimum of five minutes left to play");
  SendLine("            this game!  Please return to the door when you have more");
  SendLine("            time to gamble!");
  SendLine("");
}

void RefuseSlowLine() {
  SendRefusalDog();
  SendLine(" :  Sorry, but 300 baud is just TOO slow for this game.  Therefore,");
  SendLine("            300 baud callers are not allowed.");
  SendLine("");
}

// The first check that fails refuses the caller and closes the door.
void CheckEligibility() {
  bool refused = true;
  if (!visit.ansi) {
    RefuseAnsi();
  } else if (visit.minutes_left_at_entry < 5) {
    RefuseShortTime();
  } else if (visit.caller_baud_rate == 300) {
    RefuseSlowLine();
  } else {
    refused = false;
  }
  if (!refused) return;
  HitAnyKey();
  CloseDoor();
}

}  // namespace

void RunVisit(int argc, char** argv) {
  platform::InstallHangupSignals();
  platform::ConsoleOpen();
  visit.win_limit_reached = false;
  visit.races_used_up = false;
  visit.player_record_known = false;

  TakeDropDirectory(argc, argv);
  RequireFile(kConfigFile);
  RequireFile(DorInfoPath());
  RequireFile(ExitInfoPath());
  visit.version_date = "Feb. 22, 1991";
  visit.version_text = "3.00";

  SetUpPlayerFile();
  CheckDailyReset();
  visit.races_left_slot = -1;
  SeedRandomFromClock();

  LoadSetup();
  platform::ConsoleAttachStdio(LocalOperation());
  visit.multi_node = visit.node_count >= 2;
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

  platform::ConsoleBackground(0);
  ClearScreen();
  LoadRacesLeft();
  CheckEligibility();
  LookUpDailyLimits();

  FindPlayer();
  if (visit.dog_name != kNoDogYet) visit.player_record_known = true;
  ClearScreen();
  DrawVersionBox();
  DrawTrackScreen();
  RunMainMenu();
  CloseDoor();
}
