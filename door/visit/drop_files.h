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

constexpr size_t kExitInfoSize = 453;
// RemoteAccess 2.x writes this much or more, with a longer user record.
constexpr size_t kExitInfoLongSize = 2363;

struct ExitInfoLayout {
  size_t minutes_used_offset;  // 16-bit signed
  size_t minutes_left_offset;  // 16-bit signed
};

// The layout by the file's length (at least kExitInfoSize bytes).
ExitInfoLayout ExitInfoLayoutFor(size_t file_size);

std::string DorInfoPath();
std::string ExitInfoPath();

void ReadDorInfo();
void ReadExitInfo();
// The two words in one write: the minutes left at entry and the minutes used
// at entry changed by the visit, held to 16 bits.
void SaveExitInfo();

// A name of a drop file (in any letter case), which the command line may
// name instead of its directory.
bool IsDropFileName(std::string_view name);

// Which drop file the caller comes with. The file the command line names,
// with its kind; otherwise, of the kinds in the drop directory (any letter
// case): DORINFO1.DEF with EXITINFO.BBS, DOOR32.SYS, DOOR.SYS, DORINFO1.DEF to
// DORINFO9.DEF, the one written last (the pair by its DORINFO1.DEF); of two
// written at the same moment, the first in that order.
void ChooseDropFiles();
// After ChooseDropFiles: the first drop file that is not there when there is
// none to take; empty otherwise.
std::string MissingDropFile();
// The drop files taken, and those passed over for them (empty for none), as
// the log names them.
std::string DropFilesTaken();
std::string DropFilesPassedOver();
// A first look at the chosen drop file's port before the set-up is read, so
// that the sysop's console can start at once in local operation: true for
// local operation, nothing when the file cannot tell.
std::optional<bool> LocalOperationAhead();
// Reads the chosen drop files into the visit state; a fault stops the door
// naming the file and line, and a drop file that is there but cannot be read
// is a file error 5 naming it.
void ReadDropFiles();
// Writes the caller's minutes back through the file his host reads: at every
// saving end of the visit.
void SaveMinutes();
