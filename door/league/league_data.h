// What the league keeps in the door's directory, shared by every node and
// the sysop's --league runs:
//
//   ZVLEAGUE.DAT  the last packet this board sent, with the links it went
//                 to, and the last packet applied from each member: a first
//                 line "ZARVO-LEAGUE-DATA 1", a line "SENT sequence address
//                 ..." once a packet has gone out, then the packets as they
//                 came, one after the other. Replaced whole at every change.
//   ZVLEAGUE.LCK  the lock every reader that changes it holds (flock).
#pragma once

#include <string>
#include <vector>

#include "common/file_error.h"

#include "door/league/ftn_address.h"
#include "door/league/score_packet.h"

inline constexpr char kLeagueDataFileName[] = "ZVLEAGUE.DAT";
inline constexpr char kLeagueLockFileName[] = "ZVLEAGUE.LCK";

struct KeptPacket {
  ScorePacket packet;
  std::string bytes;
};

struct LeagueData {
  // The last packet sent, and the links it has been attached to.
  bool sent = false;
  KeptPacket last_sent;
  std::vector<FtnAddress> sent_to;
  // The last packet applied from each board, in the order they came.
  std::vector<KeptPacket> applied;
};

// A missing file is a league that has neither sent nor applied anything.
// Otherwise the error of reading it, and kDiskReadError with the reason as
// its detail for a file that is not what this program writes. It is read up
// to what a league of `members` can hold.
common::FileError ReadLeagueData(size_t members, LeagueData* data);
common::FileError WriteLeagueData(const LeagueData& data);
std::string EncodeLeagueData(const LeagueData& data);
bool DecodeLeagueData(std::string_view bytes, LeagueData* data, std::string* problem);
// The packet last applied from that board; nullptr when none was.
const KeptPacket* AppliedFrom(const LeagueData& data, const FtnAddress& sender);

// Holds ZVLEAGUE.LCK until ReleaseLeagueLock. With `wait`, until the other
// holder lets go; without, kLockViolation when another program holds it.
common::FileError TakeLeagueLock(bool wait, int* fd);
void ReleaseLeagueLock(int fd);
