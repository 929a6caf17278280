// ZARVO.CFG: the sysop's eight settings, one per text line.
//   1 BBS name            5 second-place pay-off ratio
//   2 max races per day   6 BBS software type (first character)
//   3 max win per day     7 path to the BBS system files
//   4 win pay-off ratio   8 number of system nodes
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_error.h"

namespace common {

constexpr char kConfigFileName[] = "ZARVO.CFG";
constexpr int kConfigLines = 8;
constexpr size_t kConfigTextWidth = 80;

// The visit's minutes are 16-bit counts on the screens and in the drop
// files. A caller comes with at most a day's minutes, may have won one
// minute short of the largest win limit before the track closes, and bets
// at most three digits' worth: a pay-off ratio takes his balance no further
// than the counts hold.
constexpr int kMostMinutes = 32767;
constexpr int kMostMinutesAtEntry = 1440;
constexpr int kLargestWinLimit = 999;
constexpr int kLargestBet = 999;
constexpr int kLargestPayOffRatio =
    (kMostMinutes - kMostMinutesAtEntry - (kLargestWinLimit - 1)) / kLargestBet + 1;

// The settings as the door reads them.
struct DoorSettings {
  std::string bbs_name;
  int16_t max_races_per_day = 0;
  int16_t max_win_per_day = 0;
  int16_t win_ratio = 0;
  int16_t second_ratio = 0;
  char type_letter = 0;
  std::string bbs_path;
  int16_t node_count = 0;
  int refused_line = 0;  // counted from 1; 0 when every number is in range
};

// The BBS software named by line 6's letter (R, Q or S, as written);
// nullptr for any other letter.
const char* BbsTypeName(char letter);

// What the door takes on each line (`line_index` 0 to 7), the one check of
// both programs: the door stops on a line it refuses, and ZVCONFIG's editors
// keep no value the door would refuse. Text lines take any text; number lines
// a decimal word that fits 16 bits, the two limits only 1 to 999, and the two
// pay-off ratios only 0 to kLargestPayOffRatio.
enum class SettingCheck {
  kAccepted,
  kNotANumber,
  kOutOfRange,
  kTooLong,  // typed: accepted, but read otherwise once cut to the line's width
};
bool IsNumberSetting(int line_index);
// ZVCONFIG's menu name of the setting ("Maximum Races Per Day").
const char* SettingName(int line_index);
// *value gets the number read, also when it is out of range.
SettingCheck CheckSetting(int line_index, std::string_view text, int16_t* value = nullptr);
// What the sysop typed into an editor: *stored gets it cut to the line's
// width, good only when the result is kAccepted.
SettingCheck CheckTypedSetting(int line_index, std::string_view typed, std::string* stored);
// The numbers a number line accepts, as said to the sysop ("1 to 999"); with
// a width, only those written in at most that many characters. Empty for a
// text line.
std::string AcceptedText(int line_index, size_t width = 0);

// Reads the door's settings from the file's bytes. The error is on ZARVO.CFG
// and the line at fault: 100 when the file ends before line 8, 106 when a
// number line does not hold a decimal number that fits 16 bits.
// settings->refused_line is the first line with a number out of range.
FileError ParseDoorSettings(std::string_view bytes, DoorSettings* settings);

// Reads the number at the start of a line: leading spaces are skipped and the
// word up to the next space or the line end must be a 16-bit decimal number.
bool ParseNumberWord(std::string_view line, int16_t* value);

// The eight lines as the configuration editor holds them: as they were read
// (the type as its one letter), or as the sysop typed them, cut to the width.
using ConfigTexts = std::array<std::string, kConfigLines>;
size_t ConfigWidth(int line_index);
ConfigTexts DefaultConfigTexts();
// Lines the file does not have take their defaults.
ConfigTexts ParseConfigTexts(std::string_view bytes);
// The first line (counted from 1) the door would refuse; 0 when it takes all.
int FirstRefusedSetting(const ConfigTexts& texts);
std::string FormatConfigTexts(const ConfigTexts& texts);

}  // namespace common
