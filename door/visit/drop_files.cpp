#include "door/visit/drop_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/state/minutes.h"
#include "door/state/money_rules.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "door/visit/host_drop_files.h"
#include "door/visit/launcher_stake.h"
#include "players/names.h"

namespace {

constexpr size_t kBaudRateOffset = 0;
constexpr size_t kCallerNameOffset = 241;
constexpr ExitInfoLayout kShortLayout = {387, 435};
constexpr ExitInfoLayout kLongLayout = {721, 1293};

const char kModUserName[] = "MODUSER.DAT";

// A drop file read at the start was in the listing: one that cannot be
// opened now (a link to nowhere, a loop of links) is denied access, not
// missing.
common::FileError AsListed(common::FileError error) {
  if (error.code == common::kFileNotFound || error.code == common::kPathNotFound) {
    error.code = common::kAccessDenied;
  }
  return error;
}

std::string ReadExitInfoBytes(bool at_start) {
  const std::string path = ExitInfoPath();
  std::string bytes;
  const common::FileError error = common::ReadWholeFile(path, &bytes, common::kTextFileLimit);
  CheckFile(at_start ? AsListed(error) : error);
  if (bytes.size() < kExitInfoSize) StopOnFileError({common::kDiskReadError, path});
  return bytes;
}

void StopOnDropFault(const DropFault& fault, const std::string& path) {
  CheckFile(DropFileError(fault, path));
}

}  // namespace

ExitInfoLayout ExitInfoLayoutFor(size_t file_size) {
  return file_size >= kExitInfoLongSize ? kLongLayout : kShortLayout;
}

std::string ExitInfoPath() {
  return visit.drop_file_path;
}

namespace {

void ReadPairDorInfo(const DropStart& drop) {
  CheckFile(AsListed(drop.read));
  StopOnDropFault(ParsePairDorInfo(drop.bytes, &visit.port_number, &visit.ansi), drop.file_path);
}

}  // namespace

void ReadExitInfo() {
  const std::string bytes = ReadExitInfoBytes(true);
  const ExitInfoLayout layout = ExitInfoLayoutFor(bytes.size());
  visit.caller_baud_rate = ReadWord(bytes, kBaudRateOffset);
  visit.stated_baud_rate = visit.caller_baud_rate;
  visit.caller_name = CleanName(DecodeText(bytes, kCallerNameOffset, kNameWidth));
  if (visit.caller_name.empty()) {
    StopOnFileError({common::kDiskReadError, ExitInfoPath(), 0, "no caller name"});
  }
  const auto minutes_left = static_cast<int16_t>(ReadWord(bytes, layout.minutes_left_offset));
  visit.host_minutes_left = minutes_left;
  visit.host_seconds_known = false;
  visit.minutes_left_at_entry = HeldMinutesLeft(minutes_left);
  visit.minutes_used_at_entry = static_cast<int16_t>(ReadWord(bytes, layout.minutes_used_offset));
  visit.net_minutes = 0;
  visit.used_adjustment = 0;
}

void SaveExitInfo() {
  // The BBS's file is changed as its own tools change it: in place, and in
  // one write that covers both words with the bytes between them as the file
  // holds them now, so that no end of the door leaves one word settled
  // without the other. Sums beyond 16 bits are held at the limits.
  const std::string path = ExitInfoPath();
  std::string bytes = ReadExitInfoBytes(false);
  const ExitInfoLayout layout = ExitInfoLayoutFor(bytes.size());
  const int16_t minutes_left =
      SettledMinutes(static_cast<int16_t>(visit.host_minutes_left), visit.net_minutes);
  WriteWord(bytes, layout.minutes_left_offset, static_cast<uint16_t>(minutes_left));
  WriteWord(
      bytes, layout.minutes_used_offset,
      static_cast<uint16_t>(SettledMinutes(visit.minutes_used_at_entry, visit.used_adjustment)));
  const size_t first = std::min(layout.minutes_left_offset, layout.minutes_used_offset);
  const size_t end = std::max(layout.minutes_left_offset, layout.minutes_used_offset) + 2;
  CheckFile(common::WriteInPlace(path, first, std::string_view(bytes).substr(first, end - first)));
  visit.minutes_written_back = minutes_left;
}

namespace {

bool Present(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

DropFault ParseHostBytes(const DropChoice& choice, const std::string& bytes, HostCaller* caller) {
  DropFault fault;
  switch (choice.source) {
    case DropSource::kDoor32:
      fault = ParseDoor32(bytes, caller);
      // A host that writes comm type 0 for its remote callers.
      if (visit.remote_caller) caller->port_number = 0;
      break;
    case DropSource::kDoorSys:
      fault = ParseDoorSys(bytes, caller);
      break;
    default:
      fault = ParseDorInfo(bytes, choice.node, caller);
      break;
  }
  // A host that pumps the caller to the door's standard input and output.
  if (visit.caller_on_stdio) {
    if (caller->port_number < 0) caller->port_number = 0;
    caller->line_handle = -1;
  }
  return fault;
}

void ReadHostDropFile(const DropStart& drop) {
  CheckFile(AsListed(drop.read));
  HostCaller caller;
  StopOnDropFault(ParseHostBytes(drop.choice, drop.bytes, &caller), drop.file_path);
  visit.caller_name = caller.name;
  visit.caller_baud_rate = caller.baud_rate;
  visit.stated_baud_rate = caller.stated_baud_rate;
  visit.ansi = caller.ansi;
  visit.port_number = caller.port_number;
  visit.line_handle = caller.line_handle;
  visit.drop_node = caller.node;
  visit.minutes_left_at_entry = caller.minutes_left;
  visit.minutes_used_at_entry = 0;
  visit.host_minutes_left = caller.host_minutes_left;
  visit.host_seconds_known = caller.host_seconds_known;
  visit.host_seconds_left = caller.host_seconds_left;
  visit.has_minute_bank = caller.has_minute_bank;
  visit.minute_bank_at_entry = caller.minute_bank;
  visit.host_reading_nothing = caller.host_reading_nothing;
  visit.net_minutes = 0;
  visit.used_adjustment = 0;
  // The launcher settles the session itself: no bank bounds the stake.
  visit.launcher_stake_path = FindLauncherStake(visit.drop_directory);
  if (!visit.launcher_stake_path.empty()) visit.has_minute_bank = false;
}

// The BBS's own file, changed in place: lines 18, 19 and 42, every other
// byte as the file holds it now.
void SaveDoorSys() {
  const std::string& path = visit.drop_file_path;
  std::string bytes;
  CheckFile(common::ReadWholeFile(path, &bytes));
  const long minute_bank =
      MinuteBankAfter(visit.minute_bank_at_entry, visit.net_minutes, &visit.minutes_not_covered);
  if (!visit.has_minute_bank) visit.minutes_not_covered = 0;
  HostCaller at_entry;
  at_entry.host_minutes_left = visit.host_minutes_left;
  at_entry.host_seconds_known = visit.host_seconds_known;
  at_entry.host_seconds_left = visit.host_seconds_left;
  at_entry.has_minute_bank = visit.has_minute_bank;
  std::string settled;
  StopOnDropFault(SettleDoorSys(bytes, at_entry, visit.net_minutes, minute_bank, &settled), path);
  if (settled != bytes) CheckFile(common::RewriteInPlace(path, settled));
  visit.minutes_file_path = path;
  visit.minutes_written_back = DoorSysMinutesBack(visit.host_minutes_left, visit.net_minutes);
}

// A file of the net minutes that not every host reads (MODUSER.DAT), or
// that a launcher reads (ZVSTAKE.DAT): a failure to write it is reported and
// the visit's other files are still saved.
void SaveNetMinutesFile(const std::string& path, const std::string& text, long long minutes_left) {
  const common::FileError written =
      Present(path) ? common::RewriteInPlace(path, text) : common::ReplaceFile(path, text);
  visit.minutes_file_error = written.code;
  if (!written.ok()) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, "Zarvo Warning: " + common::FileErrorText(written));
    return;
  }
  visit.minutes_file_path = path;
  visit.minutes_written_back = minutes_left;
}

void SaveModUser() {
  SaveNetMinutesFile(common::FindFileAnyCase(visit.drop_directory, kModUserName),
                     ModUserText(visit.net_minutes), TimeBalance());
}

// The drop directory's entries whose names are drop files' at one reading,
// with their kinds and times; where the directory cannot be read, the files
// of the drop files' own names and of the one named, looked at one by one.
std::vector<ListedFile> ListDropDirectory(const std::string& directory, const std::string& named) {
  std::vector<std::string> names;
  if (!common::ListDirectory(directory, &names)) {
    names = DropFileNames();
    if (!named.empty()) names.push_back(named);
  }
  std::vector<ListedFile> listing;
  for (const std::string& name : names) {
    if (!IsDropFileName(name)) continue;
    const std::string path = directory + name;
    struct stat info {};
    ListedFile file{name};
    if (stat(path.c_str(), &info) == 0) {
      file.directory = S_ISDIR(info.st_mode);
    } else if (lstat(path.c_str(), &info) != 0) {
      continue;
    }
    file.written = info.st_mtim;
    listing.push_back(file);
  }
  return listing;
}

}  // namespace

std::string DropFilesPassedOver(const DropStart& drop) {
  std::string text;
  for (const PassedOver& file : drop.choice.passed_over) {
    if (!text.empty()) text += file.of_the_pair ? " and " : ", ";
    text += visit.drop_directory + file.name;
    if (file.dated_ahead) text += " (dated in the future)";
  }
  return text;
}

DropStart TakeDropFiles() {
  DropStart drop;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  drop.choice = ChooseDropFile(ListDropDirectory(visit.drop_directory, visit.named_drop_file),
                               visit.named_drop_file, now);
  const DropChoice& choice = drop.choice;
  if (!choice.missing.empty()) {
    drop.missing_path = visit.drop_directory + choice.missing;
    return drop;
  }
  drop.file_path = visit.drop_directory + choice.file;
  if (!choice.exit_info.empty()) drop.exit_info_path = visit.drop_directory + choice.exit_info;
  drop.read = common::ReadWholeFile(drop.file_path, &drop.bytes, kDropFileLimit);
  return drop;
}

std::optional<bool> LocalOperationAhead(const DropStart& drop) {
  if (!drop.missing_path.empty() || !drop.read.ok()) return std::nullopt;
  if (drop.choice.source != DropSource::kRemoteAccess) {
    HostCaller caller;
    if (ParseHostBytes(drop.choice, drop.bytes, &caller).code != 0) return std::nullopt;
    return caller.port_number == -1;
  }
  int16_t port = 0;
  bool ansi = false;
  if (ParsePairDorInfo(drop.bytes, &port, &ansi).code != 0) return std::nullopt;
  return port == -1;
}

int NodeAhead(const DropStart& drop) {
  if (!drop.missing_path.empty() || !drop.read.ok() ||
      drop.choice.source == DropSource::kRemoteAccess) {
    return -1;
  }
  HostCaller caller;
  return ParseHostBytes(drop.choice, drop.bytes, &caller).code == 0 ? caller.node : -1;
}

std::string LocalOperationSource(const DropStart& drop) {
  switch (drop.choice.source) {
    case DropSource::kDoor32:
      return drop.file_path + " (comm type 0 on line 1)";
    case DropSource::kDoorSys:
      return drop.file_path + " (COM0 on line 1)";
    default:
      return drop.file_path + " (COM0 on line 4)";
  }
}

std::string DropFilesTaken(const DropStart& drop) {
  return drop.choice.source == DropSource::kRemoteAccess
             ? drop.file_path + " and " + drop.exit_info_path
             : drop.file_path;
}

void ReadDropFiles(const DropStart& drop) {
  visit.drop_source = drop.choice.source;
  visit.drop_node = drop.choice.node;
  if (drop.choice.source == DropSource::kRemoteAccess) {
    visit.drop_file_path = drop.exit_info_path;
    ReadPairDorInfo(drop);
    ReadExitInfo();
    return;
  }
  visit.drop_file_path = drop.file_path;
  ReadHostDropFile(drop);
}

void SaveMinutes() {
  visit.minutes_not_covered = 0;
  visit.minutes_file_error = 0;
  visit.minutes_file_path.clear();
  // A caller refused at the start played no race: the hosts' files are left
  // as they are. EXITINFO.BBS gets its two words back unchanged.
  if (visit.refused_at_start && visit.drop_source != DropSource::kRemoteAccess) return;
  if (!visit.launcher_stake_path.empty()) {
    SaveNetMinutesFile(visit.launcher_stake_path, LauncherStakeText(visit.net_minutes),
                       visit.host_minutes_left + visit.net_minutes);
    return;
  }
  switch (visit.drop_source) {
    case DropSource::kRemoteAccess:
      SaveExitInfo();
      visit.minutes_file_path = ExitInfoPath();
      break;
    case DropSource::kDoorSys:
      SaveDoorSys();
      break;
    default:
      // A host that reads nothing back gets no MODUSER.DAT left behind.
      if (visit.host_reading_nothing.empty()) SaveModUser();
      break;
  }
}
