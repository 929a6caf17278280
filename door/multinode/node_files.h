// The files through which the door copies on a multi-node board see each
// other, all in the door's directory but USERON.BBS (the BBS's own, in its
// system directory):
//   USERON.BBS   67-byte records, one per line of the BBS (read only)
//   INDOOR.ZVM   37-byte presence records, one per node
//   nINROOM.ZVM  the caller on node n is in the multi-node room
//   nREADY.ZVM   the caller on node n waits for, or runs, a two-node race
//   START.ZVM    node 1 has started the race
//   nPAGE.ZVM    a page for the caller on node n, left by another node
//   RACENUMS.ZVM one 400-byte record of race steps, written by node 1
// A node's presence record and flags count only while a door runs there
// (node_lock.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OnlineRecord {
  std::string user_name;
  uint8_t line = 0;        // 0: not in use
  uint16_t baud_rate = 0;  // 0: a local caller
  std::string city;
  uint8_t status = 0;         // 0 may be disturbed, 1 does not wish to be
  bool details_known = true;  // false: a caller in the door, rate, status and city unknown
};

struct PresenceRecord {
  std::string caller_name;
  uint8_t line = 0;  // 0: vacant
};

constexpr size_t kOnlineRecordSize = 67;
constexpr size_t kPresenceRecordSize = 37;
constexpr size_t kRaceStepsPerLane = 100;

OnlineRecord DecodeOnlineRecord(std::string_view bytes);
std::string EncodePresenceRecord(const PresenceRecord& record);
PresenceRecord DecodePresenceRecord(std::string_view bytes);

std::string OnlineFilePath();
// Every record of USERON.BBS (a torn record at the end is not read); on a
// board without USERON.BBS, one record per node from INDOOR.ZVM.
std::vector<OnlineRecord> ReadOnlineRecords();
// Every record of INDOOR.ZVM; one of a node where no door runs is vacant.
std::vector<PresenceRecord> ReadPresenceRecords();

inline constexpr char kStartFlag[] = "START.ZVM";
inline constexpr char kPageTail[] = "PAGE.ZVM";

bool FlagExists(const std::string& name);
void CreateFlag(const std::string& name);
void DeleteFlag(const std::string& name);
std::string NodeFlag(const std::string& node_text, const char* tail);  // "1INROOM.ZVM"
// The flag of `node` with that tail, or node 1's start flag, there and its
// node's door running.
bool NodeFlagSet(int node, const char* tail);
bool StartFlagSet();
// True when a door runs on `node` (node_lock.h). Otherwise the door there
// has gone without leaving: its presence record and flags are cleared, under
// its lock so that no door starting there meanwhile loses its own, and the
// log says so.
bool NodeInUse(int node);

// This caller's line from USERON.BBS (or, without one, from the drop file):
// the node text, the other node and the presence slot.
void FindNode();
// After FindNode: the node's lock taken and the caller's presence record
// written. From then on any end of the program leaves the node as the end of
// the visit does.
void RegisterOnNode();
// At the end of the visit: this node's flags and the start flag removed,
// then its presence record vacant and its lock given up.
void ClearNodeFlags();
void VacatePresence();
