#include "common/zarvo_cfg.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/decimal.h"
#include "common/file_io.h"

namespace common {

namespace {

constexpr size_t kNumberWidth = 5;

struct BbsType {
  char letter;
  const char* name;
};

constexpr BbsType kBbsTypes[] = {
    {'R', "RemoteAccess"},
    {'Q', "QuickBBS"},
    {'S', "SuperBBS"},
};

struct SettingRule {
  const char* name;
  bool number;
  int low = INT16_MIN;
  int high = INT16_MAX;
};

constexpr SettingRule kRules[kConfigLines] = {
    {"Bulletin Board Name", false},
    {"Maximum Races Per Day", true, 1, 999},
    {"Max Winnings Per Day", true, 1, kLargestWinLimit},
    {"Winning Pay-Off Ratio", true, 0, kLargestPayOffRatio},
    {"2nd Place Pay-Off Ratio", true, 0, kLargestPayOffRatio},
    {"BBS Software Type", false},
    {"Path to system files", false},
    {"Number of System Nodes", true},
};

// The largest number written in `width` digits; a negative number spends one
// character of its width on the sign.
int WidestNumber(size_t width) {
  int number = 0;
  for (size_t digit = 0; digit < width && number < INT16_MAX; ++digit) number = number * 10 + 9;
  return number;
}

}  // namespace

const char* BbsTypeName(char letter) {
  for (const BbsType& type : kBbsTypes) {
    if (type.letter == letter) return type.name;
  }
  return nullptr;
}

bool ParseNumberWord(std::string_view line, int16_t* value) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  const size_t end = line.find(' ', start);
  const std::string_view word =
      line.substr(start, end == std::string_view::npos ? end : end - start);
  int64_t number = 0;
  if (!SignedDecimal(word, 32768, Beyond::kRefused, &number) || number > INT16_MAX) return false;
  *value = static_cast<int16_t>(number);
  return true;
}

bool IsNumberSetting(int line_index) {
  return kRules[line_index].number;
}

const char* SettingName(int line_index) {
  return kRules[line_index].name;
}

SettingCheck CheckSetting(int line_index, std::string_view text, int16_t* value) {
  const SettingRule& rule = kRules[line_index];
  if (!rule.number) return SettingCheck::kAccepted;
  int16_t number = 0;
  if (!ParseNumberWord(text, &number)) return SettingCheck::kNotANumber;
  if (value != nullptr) *value = number;
  return number < rule.low || number > rule.high ? SettingCheck::kOutOfRange
                                                 : SettingCheck::kAccepted;
}

SettingCheck CheckTypedSetting(int line_index, std::string_view typed, std::string* stored) {
  *stored = typed.substr(0, ConfigWidth(line_index));
  int16_t whole = 0;
  const SettingCheck check = CheckSetting(line_index, typed, &whole);
  if (check != SettingCheck::kAccepted) return check;
  int16_t cut = 0;
  if (CheckSetting(line_index, *stored, &cut) != SettingCheck::kAccepted || cut != whole) {
    return SettingCheck::kTooLong;
  }
  return SettingCheck::kAccepted;
}

std::string AcceptedText(int line_index, size_t width) {
  const SettingRule& rule = kRules[line_index];
  if (!rule.number) return "";
  int low = rule.low;
  int high = rule.high;
  if (width > 0) {
    low = std::max(low, -WidestNumber(width - 1));
    high = std::min(high, WidestNumber(width));
  }
  return std::to_string(low) + " to " + std::to_string(high);
}

FileError ParseDoorSettings(std::string_view bytes, DoorSettings* settings) {
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < kConfigLines) {
    return {kDiskReadError, kConfigFileName, static_cast<int>(lines.size()) + 1};
  }
  settings->bbs_name = lines[0].substr(0, kConfigTextWidth);
  int16_t* const numbers[kConfigLines] = {nullptr,
                                          &settings->max_races_per_day,
                                          &settings->max_win_per_day,
                                          &settings->win_ratio,
                                          &settings->second_ratio,
                                          nullptr,
                                          nullptr,
                                          &settings->node_count};
  settings->refused_line = 0;
  for (int index = 0; index < kConfigLines; ++index) {
    if (numbers[index] == nullptr) continue;
    const SettingCheck check = CheckSetting(index, lines[index], numbers[index]);
    if (check == SettingCheck::kNotANumber) return {kInvalidNumber, kConfigFileName, index + 1};
    if (check == SettingCheck::kOutOfRange && settings->refused_line == 0) {
      settings->refused_line = index + 1;
    }
  }
  settings->type_letter = lines[5].empty() ? 0 : lines[5][0];
  settings->bbs_path = lines[6].substr(0, kConfigTextWidth);
  return {};
}

size_t ConfigWidth(int line_index) {
  switch (line_index) {
    case 0:
    case 6:
      return kConfigTextWidth;
    case 5:
      return 1;
    default:
      return kNumberWidth;
  }
}

ConfigTexts DefaultConfigTexts() {
  return {"The Barkmoor BBS", "10", "60", "2", "1", "RA", "C:\\RA", "1"};
}

ConfigTexts ParseConfigTexts(std::string_view bytes) {
  const std::vector<std::string> lines = SplitLines(bytes);
  ConfigTexts texts = DefaultConfigTexts();
  // Kept as read, so that a save writes back what the door read: only the
  // type is held as its one letter.
  for (int index = 0; index < kConfigLines && index < static_cast<int>(lines.size()); ++index) {
    texts[index] = lines[index];
  }
  texts[5] = texts[5].substr(0, 1);
  return texts;
}

int FirstRefusedSetting(const ConfigTexts& texts) {
  for (int index = 0; index < kConfigLines; ++index) {
    if (CheckSetting(index, texts[index]) != SettingCheck::kAccepted) return index + 1;
  }
  return 0;
}

std::string FormatConfigTexts(const ConfigTexts& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += text + "\r\n";
  return bytes;
}

}  // namespace common
