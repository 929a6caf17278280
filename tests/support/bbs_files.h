// The files a BBS writes for the door: drop files (EXITINFO.BBS, DORINFO1.DEF,
// DOOR32.SYS, DOOR.SYS), ZARVO.CFG and the door's own records, built byte for
// byte as their owners write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A caller as the BBS describes him in EXITINFO.BBS.
struct Caller {
  std::string name = "Ann Caller";
  uint16_t baud_rate = 38400;
  int16_t minutes_left = 60;
  int16_t minutes_used = 15;
  size_t size = 476;  // what RemoteAccess 1.x writes; 2363 for RemoteAccess 2.x
};

// A whole record: every byte filled as a BBS would, the door's fields set.
std::string ExitInfo(const Caller& caller);
uint16_t Word(std::string_view bytes, size_t offset);
std::string DorInfo(int com_port, int graphics, std::string_view line_end = "\r\n");
std::vector<std::string> DefaultConfigLines();
std::string TextFile(const std::vector<std::string>& lines, std::string_view line_end = "\r\n");
std::string RacesLeftRecord(std::string_view name, int16_t races_left);
// A whole lifetime count of ZARVO.NAM as its 6-byte real, and back (whole
// counts below 2^31 only).
std::string CountBytes(uint32_t count);
uint32_t CountOf(std::string_view bytes);
// A ZARVO.NAM record; the counts as 6-byte reals.
std::string PlayerRecord(std::string_view owner, std::string_view dog, int races, int wins,
                         std::string_view shape = "\xd6\xd2\x01");
// A USERON.BBS record: the caller on one line of the BBS.
std::string OnlineRecord(std::string_view name, int line, uint16_t baud_rate, std::string_view city,
                         int status);
// An INDOOR.ZVM record: the caller in the door on one line of the board,
// "Vacant Line" and 0 for none.
std::string PresenceRecord(std::string_view name, int line);
// A ZARVO.CFG for a board of `nodes` nodes whose system files are in `bbs_path`.
std::string MultiNodeConfig(const std::string& bbs_path, int nodes);
// The placeholder record ZARVO.NAM starts with.
std::string PlaceholderRecord();

// The eleven lines of a DOOR32.SYS for Ann (real name "Ann Real", alias
// "Ann Caller"), as a host writes them.
std::vector<std::string> Door32Lines(int comm_type, int handle, int node = 1,
                                     const std::string& minutes_left = "60");
// The 52 lines of a DOOR.SYS for Ann: her name on line 10 and alias on line
// 36, her minutes on lines 18 and 19, her minute bank on line 42. Every other
// line holds a value of its own.
std::vector<std::string> DoorSysLines(int com_port, int node, int minutes_left, int minute_bank);

}  // namespace host
