#include "door/files/player_files.h"

#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/files/program_exit.h"
#include "door/log/visit_log.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/clock.h"

namespace {

constexpr char kRacesLeftFile[] = "ZARVO.LFT";
constexpr char kRacesUsedFile[] = "ZARVO.MAX";
constexpr char kWinLimitFile[] = "ZARVO.WON";
constexpr char kDateFile[] = "ZARVO.DAT";

// Each file is read up to what its records or lines can fill.
constexpr size_t kRacesLeftFileLimit = common::RecordFileLimit(kRacesLeftRecordSize);
constexpr size_t kNameListLimit = common::RecordFileLimit(kNameWidth + 2);

// The file's bytes; false when it does not exist.
bool ReadIfPresent(const std::string& name, std::string* bytes, size_t limit) {
  const common::FileError error = common::ReadWholeFile(name, bytes, limit);
  if (error.code == common::kFileNotFound) return false;
  CheckFile(error);
  return true;
}

bool HoldsName(const std::string& name, const std::string& caller) {
  std::string bytes;
  if (!ReadIfPresent(name, &bytes, kNameListLimit)) return false;
  for (const std::string& line : common::SplitLines(bytes)) {
    if (line == caller) return true;
  }
  return false;
}

void ResetMessage(const char* text) {
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, text);
}

std::string DayLine(int day_of_month) {
  return std::to_string(day_of_month) + "\r\n";
}

// ZARVO.NAM holds as many records as its record numbers can count: a new
// caller cannot be given a dog, and no record is overwritten. His visit ends
// as a refused one does, his minutes untouched.
[[noreturn]] void RefuseNewPlayer() {
  LogEvent("refused: ZARVO.NAM is full (" + std::to_string(common::kMaxRecords) +
           " records), no room for a new dog");
  ClearScreen();
  SendColoured(kBrightCyan, "     " + visit.standard_dog_shape);
  SetColour(kWhite);
  SendLine(" :  Sorry, the kennel is full!  This track has no room left for");
  SendLine("            another dog, so it cannot take new players.  Please");
  SendLine("            tell the sysop, and come back to the track later!");
  SendLine("");
  HitAnyKey();
  CloseDoor();
}

}  // namespace

void RemoveStaleDoorFiles() {
  common::RemoveStaleTemporaryFiles("");
  if (visit.node_count >= 2) common::RemoveStaleTemporaryFiles(visit.bbs_path);
}

void SetUpPlayerFile() {
  CheckFile(
      common::CreateFileIfAbsent(kPlayerFileName, EncodePlayerRecord(PlaceholderPlayerRecord())));
}

void CheckDailyReset() {
  const int today = platform::GetDate().day;
  std::string bytes;
  if (!ReadIfPresent(kDateFile, &bytes, common::kTextFileLimit)) {
    // Another node starting at the same moment may make it first: then its
    // file is the one read.
    bool created = false;
    CheckFile(common::CreateNewFile(kDateFile, DayLine(today), &created));
    if (created) {
      bytes = DayLine(today);
    } else {
      CheckFile(common::ReadWholeFile(kDateFile, &bytes, common::kTextFileLimit));
    }
  }
  const std::vector<std::string> lines = common::SplitLines(bytes);
  int16_t stored_day = 0;
  if (lines.empty() || !common::ParseNumberWord(lines[0], &stored_day)) {
    StopOnFileError({common::kInvalidNumber, kDateFile});
  }
  if (stored_day != today) DailyReset(today);
}

void DailyReset(int day_of_month) {
  LocalLineEnd();
  ResetMessage("First Zarvo User Today...");
  ResetMessage("Updating Zarvo's Date Records...");
  CheckFile(common::ReplaceFile(kDateFile, DayLine(day_of_month)));
  ResetMessage("Reseting Maximum Used Records...");
  ResetMessage("Reseting Races Used Records...");
  ResetMessage("Reseting Maximum Won Records...");
  CheckFile(common::RemoveFile(kRacesUsedFile));
  CheckFile(common::RemoveFile(kRacesLeftFile));
  CheckFile(common::RemoveFile(kWinLimitFile));
  LogEvent("daily reset: ZARVO.DAT now day " + std::to_string(day_of_month) + "; " +
           kRacesUsedFile + ", " + kRacesLeftFile + " and " + kWinLimitFile + " removed");
}

void FindPlayer() {
  visit.dog_name = kNoDogYet;
  visit.player_record = PlayerRecord{};
  long slot = -1;
  long records = 0;
  CheckFile(common::ReadRecords(
      kPlayerFileName, kPlayerRecordSize,
      [&](long first, std::string_view piece) {
        for (size_t at = 0; at < piece.size(); at += kPlayerRecordSize) {
          const std::string_view record = piece.substr(at, kPlayerRecordSize);
          if (OwnerNameOf(record) == visit.caller_name) {
            visit.player_record = DecodePlayerRecord(record);
            slot = first + static_cast<long>(at / kPlayerRecordSize);
            return false;
          }
        }
        return true;
      },
      &records));
  if (slot < 0) {
    if (records >= static_cast<long>(common::kMaxRecords)) RefuseNewPlayer();
    return;
  }
  visit.dog_name = visit.player_record.dog_name;
  visit.dog_shape = visit.player_record.dog_shape;
  visit.player_slot = slot;
  LogEvent("dog: " + visit.dog_name + ", ZARVO.NAM record " + std::to_string(slot));
}

void SavePlayerRecord() {
  const std::string record = EncodePlayerRecord(visit.player_record);
  // An unchanged record is left alone: ZARVO.NAM's time then tells when a
  // dog last changed, which the score bulletin goes by.
  if (record == visit.player_record.bytes) return;
  // The sysop's players' screen may have moved it since the visit began
  // (removing a player before it): it is written where it now lies.
  const std::string_view owner = OwnerNameOf(record);
  CheckFile(
      common::WriteOwnRecord(kPlayerFileName, record, &visit.player_slot,
                             [&](std::string_view there) { return OwnerNameOf(there) == owner; }));
  if (visit.player_slot < 0) {
    LogEvent("dog not saved: " + visit.dog_name + "'s record has gone and ZARVO.NAM is full");
  }
}

void AppendPlayerRecord() {
  CheckFile(common::AppendRecord(kPlayerFileName, EncodePlayerRecord(visit.player_record),
                                 &visit.player_slot));
  // Another node's new caller took the last record meanwhile.
  if (visit.player_slot < 0) RefuseNewPlayer();
  LogEvent("new dog: " + visit.player_record.dog_name + ", ZARVO.NAM record " +
           std::to_string(visit.player_slot));
}

void LoadRacesLeft() {
  std::string bytes;
  if (!ReadIfPresent(kRacesLeftFile, &bytes, kRacesLeftFileLimit)) return;
  const size_t records = bytes.size() / kRacesLeftRecordSize;
  for (size_t slot = 0; slot < records; ++slot) {
    const RacesLeftRecord record =
        DecodeRacesLeftRecord(std::string_view(bytes).substr(slot * kRacesLeftRecordSize));
    if (record.caller_name == visit.caller_name) {
      visit.races_left_today = record.races_left;
      visit.races_left_slot = static_cast<long>(slot);
    }
  }
}

void SaveRacesLeft() {
  const std::string record = EncodeRacesLeftRecord({visit.caller_name, visit.races_left_today});
  if (visit.races_left_slot >= 0) {
    // Another node's daily reset may have removed the file since the visit
    // began: write in place only while the caller's record is still there.
    std::string bytes;
    const size_t offset = static_cast<size_t>(visit.races_left_slot) * kRacesLeftRecordSize;
    if (ReadIfPresent(kRacesLeftFile, &bytes, kRacesLeftFileLimit) &&
        bytes.size() >= offset + kRacesLeftRecordSize &&
        DecodeRacesLeftRecord(std::string_view(bytes).substr(offset)).caller_name ==
            visit.caller_name) {
      CheckFile(common::WriteRecordAt(kRacesLeftFile, visit.races_left_slot, record));
      return;
    }
  }
  CheckFile(common::AppendRecord(kRacesLeftFile, record, &visit.races_left_slot));
}

void MarkRacesUsedUp() {
  CheckFile(common::AppendLine(kRacesUsedFile, visit.caller_name));
}

void MarkWinLimitReached() {
  CheckFile(common::AppendLine(kWinLimitFile, visit.caller_name));
}

void LookUpDailyLimits() {
  if (HoldsName(kWinLimitFile, visit.caller_name)) visit.win_limit_reached = true;
  if (HoldsName(kRacesUsedFile, visit.caller_name)) visit.races_used_up = true;
}
