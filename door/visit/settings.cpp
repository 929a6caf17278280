#include "door/visit/settings.h"

#include <cctype>
#include <string>

#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/files/program_exit.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "platform/wait.h"
#include "players/names.h"

namespace {

// What a refused line would take, in the words of ZVCONFIG's menu, where the
// sysop mends it.
std::string AcceptedLine(int line) {
  return "Line " + std::to_string(line) + " of " + common::kConfigFileName + " (" +
         common::SettingName(line - 1) + ") accepts " + common::AcceptedText(line - 1) + ".";
}

void InvalidLimit(const char* setting, int line) {
  LocalLineEnd();
  LocalText(kWhite, "Zarvo");
  LocalLine(kBrightGreen, std::string(" Error! - Invalid \"") + setting + "\" setting!");
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, AcceptedLine(line));
  LocalLineEnd();
  EndProgram(0);
}

}  // namespace

void ReadConfiguration() {
  std::string bytes;
  CheckFile(common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit));
  common::DoorSettings settings;
  const common::FileError error = common::ParseDoorSettings(bytes, &settings);
  if (!error.ok()) {
    StopOnFileError(error, error.code == common::kInvalidNumber ? AcceptedLine(error.line) : "");
  }
  // Shown to the callers like every name from outside: no control byte of
  // it steers a terminal.
  visit.bbs_name = BlankControlBytes(settings.bbs_name);
  visit.max_races_per_day = settings.max_races_per_day;
  visit.max_win_per_day = settings.max_win_per_day;
  visit.win_ratio = settings.win_ratio;
  visit.second_ratio = settings.second_ratio;
  visit.bbs_type_letter = settings.type_letter;
  visit.bbs_path = settings.bbs_path;
  visit.node_count = settings.node_count;

  const char letter = static_cast<char>(toupper(static_cast<unsigned char>(visit.bbs_type_letter)));
  const char* type_name = common::BbsTypeName(letter);
  visit.bbs_type_name = type_name != nullptr ? type_name : "";
  if (type_name == nullptr) {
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
  // The first line out of range: the races before the winnings, then the
  // ratios.
  if (settings.refused_line == 2) InvalidLimit("Maximum Races per Day", 2);
  if (settings.refused_line == 3) InvalidLimit("Maximum Win Amount per Day", 3);
  if (settings.refused_line == 4 || settings.refused_line == 5) {
    InvalidLimit(common::SettingName(settings.refused_line - 1), settings.refused_line);
  }
}
