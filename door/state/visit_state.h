// The visit state: the door's one set of program-wide values, alive from
// start-up to the end of the visit. Every door room reads and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/state/records.h"
#include "platform/clock.h"

// The standard dog, tail to head: ╓╥☺.
inline constexpr std::array<uint8_t, 3> kStandardDog = {214, 210, 1};

// The drop file the BBS handed the caller over with.
enum class DropSource {
  kRemoteAccess,  // DORINFO1.DEF with EXITINFO.BBS
  kDoor32,        // DOOR32.SYS
  kDoorSys,       // DOOR.SYS
  kDorInfo,       // DORINFOn.DEF alone
};

// Where the stake of the caller's race stands.
enum class StakePhase {
  kNone,    // no bet placed, or its race settled or aborted
  kPlaced,  // taken at the bet prompt; the race has not started
  kRacing,  // the dogs are running; the outcome is not yet added
};

struct VisitState {
  // From DORINFO1.DEF and EXITINFO.BBS.
  int16_t port_number = -1;  // -1: local operation
  uint16_t caller_baud_rate = 0;
  long long stated_baud_rate = 0;  // as the drop file states it, beyond 65535 too
  bool ansi = false;
  std::string caller_name;            // at most 35
  int16_t minutes_left_at_entry = 0;  // 0 to 1440: what the caller plays with
  int16_t minutes_used_at_entry = 0;
  // The minutes left as the host wrote them (EXITINFO.BBS, DOOR.SYS line 19)
  // and DOOR.SYS's seconds left (line 18) when that line holds a number: the
  // minutes go back as these changed by the net minutes.
  long long host_minutes_left = 0;
  bool host_seconds_known = false;
  long long host_seconds_left = 0;

  // Where the caller came from and where his minutes go back.
  DropSource drop_source = DropSource::kRemoteAccess;
  // The drop file the command line names (its name, in drop_directory);
  // empty when it names the directory.
  std::string named_drop_file;
  // --remote: DOOR32.SYS's comm type 0 is a remote caller too.
  bool remote_caller = false;
  // --stdio: the caller is on standard input and output, whatever the drop
  // file names; a descriptor it names is never touched.
  bool caller_on_stdio = false;
  std::string drop_file_path;  // the file the caller was read from
  int drop_node = -1;          // the node the drop file names; -1 none
  int line_handle = -1;        // DOOR32.SYS comm handle; -1 none
  bool has_minute_bank = false;
  long minute_bank_at_entry = 0;  // DOOR.SYS line 42
  // ZVSTAKE.DAT lies beside the drop file: the Synchronet launcher applies
  // the net minutes to the session itself, so the caller stakes his time
  // left and the result goes back into that file alone.
  std::string launcher_stake_path;
  // A DOOR32.SYS host known to read no drop file back (its line 4); empty
  // for any other host.
  std::string host_reading_nothing;
  // Set by the last save: the file that took the minutes, the part of a loss
  // the minute bank could not take, and the file code of a MODUSER.DAT that
  // could not be written (0 when it was).
  std::string minutes_file_path;
  long minutes_not_covered = 0;
  int minutes_file_error = 0;
  long long minutes_written_back = 0;  // the minutes left the host now reads
  // Refused at the start (no ANSI, too little time, too slow a line): the
  // hosts' files get nothing back.
  bool refused_at_start = false;

  // From ZARVO.CFG.
  std::string bbs_name;  // at most 80
  int16_t max_races_per_day = 0;
  int16_t max_win_per_day = 0;
  int16_t win_ratio = 0;
  int16_t second_ratio = 0;
  char bbs_type_letter = 'R';
  std::string bbs_type_name;  // at most 20
  std::string bbs_path;       // at most 80
  int16_t node_count = 0;
  bool multi_node = false;
  // On a multi-node board: this caller's line as text, the opposite node
  // (2 for node 1, 1 for node 2) and this node's record in INDOOR.ZVM.
  std::string node_text;
  int16_t other_node = 0;
  int16_t presence_slot = -1;
  // No USERON.BBS: the node came from the drop file, and who is on-line is
  // who is in the door (INDOOR.ZVM).
  bool online_from_presence = false;

  // The visit's money: minutes won minus lost, and its mirror image.
  int16_t net_minutes = 0;
  int16_t used_adjustment = 0;
  int16_t current_bet = 0;
  int16_t chosen_gate = 0;
  StakePhase stake_phase = StakePhase::kNone;

  // Daily records.
  int16_t races_left_today = 0;
  long races_left_slot = -1;  // record number in ZARVO.LFT, -1 when none yet
  bool win_limit_reached = false;
  bool races_used_up = false;

  // The caller's dog.
  bool player_record_known = false;
  PlayerRecord player_record;
  long player_slot = 0;
  std::string dog_name{kNoDogYet};
  std::string standard_dog_shape;
  std::string dog_shape;
  std::array<uint8_t, 3> shape_characters = kStandardDog;

  int64_t entry_ms = 0;  // platform::MonotonicMs at the door entry

  std::string version_text;
  std::string version_date;
  std::string drop_directory;
  bool exact_output = false;  // --exact-output: the caller gets every byte as the door writes it
  std::array<std::string, 16> colour_sequences;
};

extern VisitState visit;

inline bool LocalOperation() {
  return visit.port_number == -1;
}

// The BBS the caller goes back to, as the door names it: the BBS type of
// ZARVO.CFG on a board that hands callers over with DORINFO1.DEF and
// EXITINFO.BBS, the board's own name on a host of another drop file.
inline const std::string& ReturningSystemName() {
  return visit.drop_source == DropSource::kRemoteAccess ? visit.bbs_type_name : visit.bbs_name;
}

// Texts of at most `width` characters hold longer values cut.
inline std::string Cut(const std::string& text, size_t width) {
  return text.substr(0, width);
}
