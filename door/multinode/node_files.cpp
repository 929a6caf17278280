#include "door/multinode/node_files.h"

#include <unistd.h>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/log/visit_log.h"
#include "door/multinode/node_lock.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"

namespace {

constexpr char kPresenceFile[] = "INDOOR.ZVM";
constexpr std::string_view kVacant = "Vacant Line";

// The city takes bytes 39 to 63; byte 64 is not read, and the status follows at 65.
constexpr size_t kOnlineLineOffset = 36;
constexpr size_t kOnlineBaudOffset = 37;
constexpr size_t kOnlineCityOffset = 39;
constexpr size_t kCityWidth = 25;
constexpr size_t kOnlineStatusOffset = 65;
constexpr size_t kPresenceLineOffset = 36;
// One USERON.BBS record per line of the BBS, lines 1 to 255.
constexpr size_t kOnlineFileLimit = 255 * kOnlineRecordSize;
constexpr size_t kPresenceFileLimit = common::RecordFileLimit(kPresenceRecordSize);

// Records the door may write: the presence slot lies inside INDOOR.ZVM.
bool PresenceSlotValid() {
  return visit.presence_slot >= 0 && visit.presence_slot < visit.node_count;
}

// The flags of a node: its own three, and node 1's start flag.
std::vector<std::string> FlagsOfNode(const std::string& node_text) {
  std::vector<std::string> flags = {NodeFlag(node_text, "READY.ZVM"),
                                    NodeFlag(node_text, "INROOM.ZVM"),
                                    NodeFlag(node_text, kPageTail)};
  if (node_text == "1") flags.emplace_back(kStartFlag);
  return flags;
}

// The flags a killed visit on this node left behind.
void ClearStaleOwnFlags() {
  for (const std::string& flag : FlagsOfNode(visit.node_text)) DeleteFlag(flag);
}

std::string VacantRecord() {
  return EncodePresenceRecord({std::string(kVacant), 0});
}

// Set once the node's files are cleared at the end of the visit.
bool nodes_left = false;

// A stop of the program (on a failed file anywhere) leaves the node as the end
// of the visit does; a record that cannot be written is told in the log,
// the stop's own error stands.
void LeaveNodesOnStop() {
  if (nodes_left) return;
  nodes_left = true;
  ClearNodeFlags();
  if (PresenceSlotValid()) {
    const common::FileError written =
        common::WriteRecordAt(kPresenceFile, visit.presence_slot, VacantRecord());
    if (!written.ok()) {
      LogEvent("presence record not vacated: " + common::FileErrorText(written));
    }
  }
  ReleaseNodeLock();
}

}  // namespace

// `bytes` must hold at least one whole record, as the indexing is unchecked; more may follow. The
// casts keep lines above 127 from turning negative.
OnlineRecord DecodeOnlineRecord(std::string_view bytes) {
  OnlineRecord record;
  record.user_name = DecodeText(bytes, 0, kNameWidth);
  record.line = static_cast<uint8_t>(bytes[kOnlineLineOffset]);
  record.baud_rate = ReadWord(bytes, kOnlineBaudOffset);
  record.city = DecodeText(bytes, kOnlineCityOffset, kCityWidth);
  record.status = static_cast<uint8_t>(bytes[kOnlineStatusOffset]);
  return record;
}

std::string EncodePresenceRecord(const PresenceRecord& record) {
  std::string bytes(kPresenceRecordSize, '\0');
  WriteText(bytes, 0, kNameWidth, record.caller_name);
  bytes[kPresenceLineOffset] = static_cast<char>(record.line);
  return bytes;
}

// Reads from the start of `bytes`, so callers pass the rest of the file from the wanted record on.
// At least one whole record must be there.
PresenceRecord DecodePresenceRecord(std::string_view bytes) {
  return {DecodeText(bytes, 0, kNameWidth), static_cast<uint8_t>(bytes[kPresenceLineOffset])};
}

std::string OnlineFilePath() {
  return common::FindFileAnyCase(common::DirectoryPrefix(visit.bbs_path), "USERON.BBS");
}

std::vector<OnlineRecord> ReadOnlineRecords() {
  if (visit.online_from_presence) {
    std::vector<OnlineRecord> records;
    for (const PresenceRecord& presence : ReadPresenceRecords()) {
      OnlineRecord record;
      record.user_name = presence.caller_name;
      record.line = presence.line;
      record.details_known = false;
      records.push_back(record);
    }
    return records;
  }
  std::string bytes;
  CheckFile(common::ReadWholeFile(OnlineFilePath(), &bytes, kOnlineFileLimit));
  std::vector<OnlineRecord> records;
  for (size_t at = 0; at + kOnlineRecordSize <= bytes.size(); at += kOnlineRecordSize) {
    records.push_back(DecodeOnlineRecord(std::string_view(bytes).substr(at)));
  }
  return records;
}

std::vector<PresenceRecord> ReadPresenceRecords() {
  std::string bytes;
  CheckFile(common::ReadWholeFile(kPresenceFile, &bytes, kPresenceFileLimit));
  std::vector<PresenceRecord> records;
  for (size_t at = 0; at + kPresenceRecordSize <= bytes.size(); at += kPresenceRecordSize) {
    PresenceRecord record = DecodePresenceRecord(std::string_view(bytes).substr(at));
    if (record.line != 0 && !NodeInUse(record.line)) record = {std::string(kVacant), 0};
    records.push_back(record);
  }
  return records;
}

bool FlagExists(const std::string& name) {
  return access(name.c_str(), R_OK) == 0;
}
// The file is empty because its existence alone is the signal.
void CreateFlag(const std::string& name) {
  common::ReplaceFile(name, "");
}
void DeleteFlag(const std::string& name) {
  common::RemoveFile(name);
}

// Node "2" with the tail "READY.ZVM" gives "2READY.ZVM".
std::string NodeFlag(const std::string& node_text, const char* tail) {
  return node_text + tail;
}

// A flag counts only while its node is in use, so one left by a killed visit is not taken for a
// live player.
bool NodeFlagSet(int node, const char* tail) {
  return FlagExists(NodeFlag(std::to_string(node), tail)) && NodeInUse(node);
}

bool StartFlagSet() {
  return FlagExists(kStartFlag) && NodeInUse(1);
}

namespace {

// The flags and the presence record of a node whose door has gone; what was
// there, named for the log ("2INROOM.ZVM, its presence record").
std::string ClearGoneNode(int node) {
  std::string cleared;
  const auto tell = [&](const std::string& what) {
    cleared += (cleared.empty() ? "" : ", ") + what;
  };
  for (const std::string& flag : FlagsOfNode(std::to_string(node))) {
    if (!FlagExists(flag)) continue;
    DeleteFlag(flag);
    tell(flag);
  }
  std::string bytes;
  CheckFile(common::ReadWholeFile(kPresenceFile, &bytes, kPresenceFileLimit));
  const size_t slot = static_cast<size_t>(node - 1);
  if (node >= 1 && (slot + 1) * kPresenceRecordSize <= bytes.size() &&
      DecodePresenceRecord(std::string_view(bytes).substr(slot * kPresenceRecordSize)).line != 0) {
    CheckFile(common::WriteRecordAt(kPresenceFile, static_cast<long>(slot), VacantRecord()));
    tell("its presence record");
  }
  return cleared;
}

void ClearAndTellGoneNode(int node) {
  const std::string cleared = ClearGoneNode(node);
  if (!cleared.empty()) {
    LogEvent("node " + std::to_string(node) + " has no door running: cleared " + cleared);
  }
}

// The caller's line in USERON.BBS.
uint8_t OnlineLine() {
  const std::vector<OnlineRecord> online = ReadOnlineRecords();
  for (const OnlineRecord& record : online) {
    if (record.user_name == visit.caller_name) return record.line;
  }
  // A caller on no line of USERON.BBS: the file was read to its end.
  StopOnFileError({common::kDiskReadError, OnlineFilePath()});
}

}  // namespace

bool NodeInUse(int node) {
  return DoorRunsOn(node, ClearAndTellGoneNode);
}

void FindNode() {
  // The hosts of today keep no USERON.BBS; their drop file names the node.
  visit.online_from_presence = visit.drop_node >= 0 && access(OnlineFilePath().c_str(), F_OK) != 0;
  const uint8_t line =
      visit.online_from_presence ? static_cast<uint8_t>(visit.drop_node) : OnlineLine();
  visit.node_text = std::to_string(line);
  if (visit.node_text == "1") visit.other_node = 2;
  if (visit.node_text == "2") visit.other_node = 1;
  visit.presence_slot = static_cast<int16_t>(line - 1);
}

void RegisterOnNode() {
  const uint8_t line = static_cast<uint8_t>(visit.presence_slot + 1);
  if (line != 0) HoldNodeLock(line);
  RegisterLeaving(LeaveNodesOnStop);

  std::string vacant;
  for (int node = 0; node < visit.node_count; ++node) vacant += VacantRecord();
  // Made in one step, so that it never lands over another node's registration.
  CheckFile(common::CreateFileIfAbsent(kPresenceFile, vacant));
  ClearStaleOwnFlags();
  if (!PresenceSlotValid()) return;
  CheckFile(
      common::WriteRecordAt(kPresenceFile, visit.presence_slot,
                            EncodePresenceRecord({Cut(visit.caller_name, kNameWidth), line})));
}

// The start flag goes whichever node is leaving, whereas FlagsOfNode lists it for node 1 only.
void ClearNodeFlags() {
  DeleteFlag(NodeFlag(visit.node_text, "READY.ZVM"));
  DeleteFlag(NodeFlag(visit.node_text, "INROOM.ZVM"));
  DeleteFlag(NodeFlag(visit.node_text, kPageTail));
  DeleteFlag(kStartFlag);
}

void VacatePresence() {
  nodes_left = true;
  if (PresenceSlotValid()) {
    CheckFile(common::WriteRecordAt(kPresenceFile, visit.presence_slot, VacantRecord()));
  }
  ReleaseNodeLock();
}
