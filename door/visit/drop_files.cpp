#include "door/visit/drop_files.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/state/minutes.h"
#include "door/state/money_rules.h"
#include "door/state/names.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "door/visit/host_drop_files.h"
#include "door/visit/launcher_stake.h"

namespace {

constexpr size_t kBaudRateOffset = 0;
constexpr size_t kCallerNameOffset = 241;
constexpr ExitInfoLayout kShortLayout = {387, 435};
constexpr ExitInfoLayout kLongLayout = {721, 1293};

const char kDorInfo1Name[] = "DORINFO1.DEF";
const char kExitInfoName[] = "EXITINFO.BBS";
const char kDoor32Name[] = "DOOR32.SYS";
const char kDoorSysName[] = "DOOR.SYS";
const char kModUserName[] = "MODUSER.DAT";
constexpr int kLastDorInfoNode = 9;

// The drop directory's names, read once at the first look for a drop file:
// every drop file name, in any letter case, is found among them.
struct DropListing {
  bool read = false;
  bool listed = false;  // false: the directory could not be read
  std::string directory;
  std::vector<std::string> names;
};
DropListing listing;

void ReadListing() {
  if (listing.read && listing.directory == visit.drop_directory) return;
  listing.read = true;
  listing.directory = visit.drop_directory;
  listing.listed = common::ListDirectory(listing.directory, &listing.names);
}

std::string DropFilePath(const std::string& name) {
  ReadListing();
  return listing.directory + common::NameAnyCase(listing.names, name);
}

// Whether there is a file of the path's name, readable or not (a symbolic
// link that leads nowhere is one): the listing tells, or where the directory
// could not be read, a look at the name itself.
bool Exists(const std::string& path) {
  ReadListing();
  if (listing.listed && path.starts_with(listing.directory)) {
    const std::string name = path.substr(listing.directory.size());
    if (name.find('/') == std::string::npos) {
      return std::find(listing.names.begin(), listing.names.end(), name) != listing.names.end();
    }
  }
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// When the file was last written: its own time, or a link's that leads to
// no file.
timespec WrittenAt(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0) return info.st_mtim;
  return {};
}

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The drop files chosen for the visit.
struct ChosenFiles {
  std::string dor_info;   // the pair's DORINFO1.DEF; empty: found by name
  std::string exit_info;  // the pair's EXITINFO.BBS; empty: found by name
  std::string missing;    // no drop file to take: the first one not there
  std::string passed_over;
};
ChosenFiles chosen;

// The chosen drop file as the first look before the set-up read it, so that
// the set-up reads it no second time.
struct EarlyRead {
  std::string path;
  std::string bytes;
};
std::optional<EarlyRead> early_read;

int ReadDropFile(const std::string& path, std::string* bytes, size_t limit) {
  if (early_read && early_read->path == path && early_read->bytes.size() <= limit) {
    *bytes = std::move(early_read->bytes);
    early_read.reset();
    return common::kFileOk;
  }
  return common::ReadWholeFile(path, bytes, limit);
}

// A drop file read at the start: one that is there but cannot be opened (a
// link to nowhere, a loop of links) is denied access, not missing.
int ReadAtStart(const std::string& path, std::string* bytes, size_t limit) {
  const int code = ReadDropFile(path, bytes, limit);
  if ((code == common::kFileNotFound || code == common::kPathNotFound) && Exists(path)) {
    return common::kAccessDenied;
  }
  return code;
}

std::string ReadExitInfoBytes(bool at_start) {
  const std::string path = ExitInfoPath();
  std::string bytes;
  CheckFile(at_start ? ReadAtStart(path, &bytes, common::kTextFileLimit)
                     : common::ReadWholeFile(path, &bytes, common::kTextFileLimit),
            path);
  if (bytes.size() < kExitInfoSize) StopOnFileError(common::kDiskReadError, path);
  return bytes;
}

void StopOnDropFault(const DropFault& fault, const std::string& path) {
  if (fault.code == 0) return;
  const std::string line = std::to_string(fault.line);
  switch (fault.kind) {
    case DropFaultKind::kTooLong:
      StopOnFileError(fault.code, path, "line " + line + " is too long");
    case DropFaultKind::kNoName:
      StopOnFileError(fault.code, path + " line " + line, "no caller name");
    default:
      StopOnFileError(fault.code, path + " line " + line);
  }
}

}  // namespace

ExitInfoLayout ExitInfoLayoutFor(size_t file_size) {
  return file_size >= kExitInfoLongSize ? kLongLayout : kShortLayout;
}

std::string DorInfoPath() {
  return chosen.dor_info.empty() ? DropFilePath(kDorInfo1Name) : chosen.dor_info;
}
std::string ExitInfoPath() {
  return chosen.exit_info.empty() ? DropFilePath(kExitInfoName) : chosen.exit_info;
}

void ReadDorInfo() {
  const std::string path = DorInfoPath();
  std::string bytes;
  CheckFile(ReadAtStart(path, &bytes, kDropFileLimit), path);
  StopOnDropFault(ParsePairDorInfo(bytes, &visit.port_number, &visit.ansi), path);
}

void ReadExitInfo() {
  const std::string bytes = ReadExitInfoBytes(true);
  const ExitInfoLayout layout = ExitInfoLayoutFor(bytes.size());
  visit.caller_baud_rate = ReadWord(bytes, kBaudRateOffset);
  visit.stated_baud_rate = visit.caller_baud_rate;
  visit.caller_name = CleanName(DecodeText(bytes, kCallerNameOffset, kNameWidth));
  if (visit.caller_name.empty()) {
    StopOnFileError(common::kDiskReadError, ExitInfoPath(), "no caller name");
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
  CheckFile(common::WriteInPlace(path, first, std::string_view(bytes).substr(first, end - first)),
            path);
  visit.minutes_written_back = minutes_left;
}

namespace {

bool Present(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

DropFault ParseHostBytes(const std::string& bytes, HostCaller* caller) {
  DropFault fault;
  switch (visit.drop_source) {
    case DropSource::kDoor32:
      fault = ParseDoor32(bytes, caller);
      // A host that writes comm type 0 for its remote callers.
      if (visit.remote_caller) caller->port_number = 0;
      break;
    case DropSource::kDoorSys:
      fault = ParseDoorSys(bytes, caller);
      break;
    default:
      fault = ParseDorInfo(bytes, visit.drop_node, caller);
      break;
  }
  // A host that pumps the caller to the door's standard input and output.
  if (visit.caller_on_stdio) {
    if (caller->port_number < 0) caller->port_number = 0;
    caller->line_handle = -1;
  }
  return fault;
}

void ReadHostDropFile() {
  const std::string& path = visit.drop_file_path;
  std::string bytes;
  CheckFile(ReadAtStart(path, &bytes, kDropFileLimit), path);
  HostCaller caller;
  StopOnDropFault(ParseHostBytes(bytes, &caller), path);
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
  CheckFile(common::ReadWholeFile(path, &bytes), path);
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
  if (settled != bytes) CheckFile(common::RewriteInPlace(path, settled), path);
  visit.minutes_file_path = path;
  visit.minutes_written_back = visit.host_minutes_left + visit.net_minutes;
}

// A file of the net minutes that not every host reads (MODUSER.DAT), or
// that a launcher reads (ZVSTAKE.DAT): a failure to write it is reported and
// the visit's other files are still saved.
void SaveNetMinutesFile(const std::string& path, const std::string& text, long long minutes_left) {
  const int code =
      Present(path) ? common::RewriteInPlace(path, text) : common::ReplaceFile(path, text);
  visit.minutes_file_error = code;
  if (code != 0) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, "Zarvo Warning: file error " + std::to_string(code) + " (" +
                               common::FileCodeText(code) + ") on " + path);
    return;
  }
  visit.minutes_file_path = path;
  visit.minutes_written_back = minutes_left;
}

void SaveModUser() {
  SaveNetMinutesFile(common::FindFileAnyCase(visit.drop_directory, kModUserName),
                     ModUserText(visit.net_minutes), TimeBalance());
}

struct DropKind {
  DropSource source;
  int node;
};

// The kind of a drop file by its name; EXITINFO.BBS stands for the pair.
std::optional<DropKind> KindOfName(std::string_view name) {
  const std::string text(name);
  const auto is = [&text](const char* drop_name) {
    return strcasecmp(text.c_str(), drop_name) == 0;
  };
  if (is(kExitInfoName)) return DropKind{DropSource::kRemoteAccess, -1};
  if (is(kDoor32Name)) return DropKind{DropSource::kDoor32, -1};
  if (is(kDoorSysName)) return DropKind{DropSource::kDoorSys, -1};
  for (int node = 1; node <= kLastDorInfoNode; ++node) {
    if (is(("DORINFO" + std::to_string(node) + ".DEF").c_str())) {
      return DropKind{DropSource::kDorInfo, node};
    }
  }
  return std::nullopt;
}

void TakeHostFile(DropSource source, const std::string& path, int node) {
  visit.drop_source = source;
  visit.drop_file_path = path;
  visit.drop_node = node;
}

// The file the command line names and its kind: a DORINFO1.DEF is the pair
// with an EXITINFO.BBS beside it, and an EXITINFO.BBS the pair with the
// DORINFO1.DEF beside it.
void ChooseNamedFile() {
  const std::string path = visit.drop_directory + visit.named_drop_file;
  const DropKind kind =
      KindOfName(visit.named_drop_file).value_or(DropKind{DropSource::kDoorSys, -1});
  if (!Exists(path)) {
    chosen.missing = path;
    return;
  }
  if (kind.source == DropSource::kRemoteAccess) {
    chosen.exit_info = path;
    if (!Exists(DorInfoPath())) chosen.missing = DorInfoPath();
    return;
  }
  if (kind.source == DropSource::kDorInfo && kind.node == 1 && Exists(ExitInfoPath())) {
    chosen.dor_info = path;
    return;
  }
  TakeHostFile(kind.source, path, kind.node);
}

// Of the kinds in the drop directory, the one written last: a host leaves
// other doors' drop files where it writes this one's.
void ChooseNewestFile() {
  struct Candidate {
    DropSource source;
    std::string path;  // the file whose time counts
    int node;
  };
  std::vector<Candidate> found;
  const std::string dor_info = DropFilePath(kDorInfo1Name);
  const std::string exit_info = DropFilePath(kExitInfoName);
  const bool pair = Exists(dor_info) && Exists(exit_info);
  if (pair) found.push_back({DropSource::kRemoteAccess, dor_info, -1});
  const std::pair<const char*, DropSource> kSingleFiles[] = {
      {kDoor32Name, DropSource::kDoor32},
      {kDoorSysName, DropSource::kDoorSys},
  };
  for (const auto& [name, source] : kSingleFiles) {
    const std::string path = DropFilePath(name);
    if (Exists(path)) found.push_back({source, path, -1});
  }
  for (int node = pair ? 2 : 1; node <= kLastDorInfoNode; ++node) {
    const std::string path = DropFilePath("DORINFO" + std::to_string(node) + ".DEF");
    if (Exists(path)) found.push_back({DropSource::kDorInfo, path, node});
  }
  if (found.empty()) {
    chosen.missing = dor_info;
    return;
  }
  size_t newest = 0;
  timespec newest_time = WrittenAt(found[0].path);
  for (size_t index = 1; index < found.size(); ++index) {
    const timespec written = WrittenAt(found[index].path);
    if (Later(written, newest_time)) {
      newest = index;
      newest_time = written;
    }
  }
  for (size_t index = 0; index < found.size(); ++index) {
    if (index == newest) continue;
    if (!chosen.passed_over.empty()) chosen.passed_over += ", ";
    chosen.passed_over += found[index].path;
    if (found[index].source == DropSource::kRemoteAccess) chosen.passed_over += " and " + exit_info;
  }
  if (!pair && Exists(exit_info)) {
    chosen.passed_over += (chosen.passed_over.empty() ? "" : ", ") + exit_info;
  }
  const Candidate& taken = found[newest];
  if (taken.source == DropSource::kRemoteAccess) return;
  TakeHostFile(taken.source, taken.path, taken.node);
}

}  // namespace

bool IsDropFileName(std::string_view name) {
  return KindOfName(name).has_value();
}

void ChooseDropFiles() {
  chosen = ChosenFiles{};
  early_read.reset();
  visit.drop_source = DropSource::kRemoteAccess;
  visit.drop_node = -1;
  if (visit.named_drop_file.empty()) {
    ChooseNewestFile();
  } else {
    ChooseNamedFile();
  }
  if (visit.drop_source == DropSource::kRemoteAccess) {
    chosen.dor_info = DorInfoPath();
    chosen.exit_info = ExitInfoPath();
    visit.drop_file_path = chosen.exit_info;
  }
}

std::string MissingDropFile() {
  return chosen.missing;
}

std::string DropFilesTaken() {
  return visit.drop_source == DropSource::kRemoteAccess ? DorInfoPath() + " and " + ExitInfoPath()
                                                        : visit.drop_file_path;
}

std::string DropFilesPassedOver() {
  return chosen.passed_over;
}

std::optional<bool> LocalOperationAhead() {
  early_read.reset();
  if (!chosen.missing.empty()) return std::nullopt;
  const std::string path =
      visit.drop_source == DropSource::kRemoteAccess ? DorInfoPath() : visit.drop_file_path;
  std::string bytes;
  if (common::ReadWholeFile(path, &bytes, kDropFileLimit) != common::kFileOk) return std::nullopt;
  early_read = EarlyRead{path, bytes};
  if (visit.drop_source != DropSource::kRemoteAccess) {
    HostCaller caller;
    if (ParseHostBytes(bytes, &caller).code != 0) return std::nullopt;
    return caller.port_number == -1;
  }
  int16_t port = 0;
  bool ansi = false;
  if (ParsePairDorInfo(bytes, &port, &ansi).code != 0) return std::nullopt;
  return port == -1;
}

void ReadDropFiles() {
  if (visit.drop_source == DropSource::kRemoteAccess) {
    ReadDorInfo();
    ReadExitInfo();
    return;
  }
  ReadHostDropFile();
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
