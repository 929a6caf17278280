// The drop files of the BBS hosts that run native doors today, read from and
// written to their bytes (no files here, no visit state):
//   DOOR32.SYS    11 lines: comm type, comm handle, rate, BBS id, user number,
//                 real name, alias, security, minutes left, emulation, node
//   DOOR.SYS      31 to 52 lines: 1 "COMn:", 2 rate, 4 node, 10 name,
//                 18 seconds left, 19 minutes left, 20 "GR" for ANSI,
//                 36 alias (login name; Synchronet's 8-character chat
//                 handle is none), 42 time credits (the minute bank)
//   DORINFOn.DEF  4 port, 5 rate, 7 and 8 first and last name, 10 graphics,
//                 12 minutes left
//   MODUSER.DAT   the nine lines a host reads back: 1 credit change, 2 new
//                 security level (empty: none), 9 minutes to add
// Lines may end in CR LF, LF or CR alone; spaces and tabs around a value are
// not part of it. An empty DOOR.SYS line after line 31 counts as absent: a
// 31-line file padded with empty lines to 52 has no alias and no minute bank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_error.h"
#include "common/zarvo_cfg.h"

// One line of a text file and the bytes that ended it (empty for a last line
// without an end), so a file can be written back with every other byte kept.
struct TextLine {
  std::string text;
  std::string end;
};

std::vector<TextLine> SplitTextLines(std::string_view bytes);
std::string JoinTextLines(const std::vector<TextLine>& lines);

// What a drop file says of the caller.
struct HostCaller {
  std::string name;  // at most 35
  uint16_t baud_rate = 0;
  long long stated_baud_rate = 0;  // as the file states it, beyond 65535 too
  bool ansi = false;
  int16_t minutes_left = 0;  // 0 to 1440: what the caller plays with
  // The host's own minutes left as it wrote them (DOOR.SYS line 19), and its
  // seconds left (line 18) when that line holds a number: the minutes go
  // back as these changed by the visit's net minutes.
  long long host_minutes_left = 0;
  bool host_seconds_known = false;
  long long host_seconds_left = 0;
  int16_t port_number = -1;  // -1: local operation
  int line_handle = -1;      // DOOR32.SYS comm handle; -1: none
  int node = -1;             // -1: the file names none
  bool has_minute_bank = false;
  long minute_bank = 0;  // DOOR.SYS line 42
  // DOOR32.SYS of a host known to read nothing back (WWIV, ENiGMA½): its
  // name as the log gives it; empty for any other host.
  std::string host_reading_nothing;
};

// A drop file's fault and the line it is on, counted from 1.
enum class DropFaultKind {
  kNone,
  kMissingLine,  // a line the door needs is not there (file code 100)
  kNotANumber,   // a value that must be a number is none or out of range (106)
  kTooLong,      // a line longer than any drop file holds (100)
  kNoName,       // no caller name in the file (100)
};
struct DropFault {
  int code = 0;  // the file code; 0: no fault
  int line = 0;
  DropFaultKind kind = DropFaultKind::kNone;
};
// The fault as the error on the drop file at `path`: "file error 100 (no
// caller name) on DOOR32.SYS line 6", "(line 9 is too long) on DOOR.SYS".
common::FileError DropFileError(const DropFault& fault, const std::string& path);

// The longest line a drop file may hold; a drop file is read up to
// kDropFileLimit bytes, more than enough for its lines that the door reads.
constexpr size_t kDropLineLimit = 255;
constexpr size_t kDropFileLimit = 64 * 1024;

// Minutes left above one day (a sysop without a limit) are one day; below
// none are none.
constexpr int kMostMinutesLeft = common::kMostMinutesAtEntry;
int16_t HeldMinutesLeft(long long minutes);

DropFault ParseDoor32(std::string_view bytes, HostCaller* caller);
DropFault ParseDoorSys(std::string_view bytes, HostCaller* caller);
// `node` is the n of DORINFOn.DEF.
DropFault ParseDorInfo(std::string_view bytes, int node, HostCaller* caller);
// DORINFO1.DEF of the RemoteAccess pair, which gives only the port (line 4,
// after its first three characters) and the graphics mode (line 10).
DropFault ParsePairDorInfo(std::string_view bytes, int16_t* port_number, bool* ansi);

// The minute bank after the visit's net minutes, never below 0; the part of
// a loss it could not take goes to *not_covered.
long MinuteBankAfter(long at_entry, int net_minutes, long* not_covered);

// The minutes left DOOR.SYS gets back: the host's changed by the net
// minutes, held at the most the 16-bit counts hold unless the host wrote
// more itself.
long long DoorSysMinutesBack(long long host_minutes_left, int net_minutes);
// DOOR.SYS after the visit: line 19 the minutes left of DoorSysMinutesBack,
// line 18 the host's seconds left changed by 60 times as much, and a minute
// bank (line 42) set to `minute_bank`. A visit that won and lost nothing
// changes no byte.
DropFault SettleDoorSys(std::string_view bytes, const HostCaller& at_entry, int net_minutes,
                        long minute_bank, std::string* settled);

// MODUSER.DAT that adds `net_minutes` to the caller's minutes and changes
// nothing else.
std::string ModUserText(int16_t net_minutes);
