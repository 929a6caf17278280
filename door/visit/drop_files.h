// The BBS's drop files: DORINFO1.DEF (port and graphics mode) and
// EXITINFO.BBS (connect rate, name and the two minute counts, which the door
// writes back at the end of the visit), or the one file of another host:
// DOOR32.SYS, DOOR.SYS or DORINFOn.DEF (host_drop_files.h). The minutes go
// back into EXITINFO.BBS, into DOOR.SYS, or into MODUSER.DAT beside the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_error.h"
#include "door/visit/drop_choice.h"

constexpr size_t kExitInfoSize = 453;
// RemoteAccess 2.x writes this much or more, with a longer user record.
constexpr size_t kExitInfoLongSize = 2363;

struct ExitInfoLayout {
  size_t minutes_used_offset;  // 16-bit signed
  size_t minutes_left_offset;  // 16-bit signed
};

// The layout by the file's length (at least kExitInfoSize bytes).
ExitInfoLayout ExitInfoLayoutFor(size_t file_size);

// The pair's EXITINFO.BBS, once the drop files are read.
std::string ExitInfoPath();

// Reads the connect rate, name and minutes of the pair's EXITINFO.BBS.
void ReadExitInfo();
// The two words in one write: the minutes left at entry and the minutes used
// at entry changed by the visit, held to 16 bits.
void SaveExitInfo();

// The drop files of this visit, chosen from one listing of the drop
// directory (drop_choice.h) at the start, with the bytes of the file the
// caller is read from (the pair's DORINFO1.DEF).
struct DropStart {
  DropChoice choice;
  std::string file_path;       // the drop directory and choice.file
  std::string exit_info_path;  // the pair's EXITINFO.BBS
  std::string missing_path;    // no drop file to take: the one not there
  std::string bytes;
  common::FileError read;  // of reading them
};
// Lists the drop directory once, chooses, and reads the chosen file.
DropStart TakeDropFiles();
// A first look at the chosen file's port before the set-up is read, so that
// the sysop's console can start at once in local operation: true for local
// operation, nothing when the file cannot tell.
std::optional<bool> LocalOperationAhead(const DropStart& drop);
// The node the chosen file names, as a first look before the set-up reads
// it; -1 when it names none or cannot tell.
int NodeAhead(const DropStart& drop);
// Which drop file says local operation, and what in it ("comm type 0").
std::string LocalOperationSource(const DropStart& drop);
// The drop files taken, and those passed over for them (empty for none), as
// the log names them.
std::string DropFilesTaken(const DropStart& drop);
std::string DropFilesPassedOver(const DropStart& drop);
// Reads the chosen drop files into the visit state; a fault stops the door
// naming the file and line, and a drop file that is there but cannot be read
// is a file error 5 naming it.
void ReadDropFiles(const DropStart& drop);
// Writes the caller's minutes back through the file his host reads: at every
// saving end of the visit.
void SaveMinutes();
