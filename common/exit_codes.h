// Exit codes of both programs besides 0 (every ordinary end) and the file
// error codes of file_io.h (2 to 106), which a failed file operation ends with.
#pragma once

namespace common {

// An unknown option or argument on the command line.
constexpr int kExitUsage = 64;
// The sysop's terminal is smaller than 80 by 25.
constexpr int kExitTerminalTooSmall = 65;
// No terminal to draw on: ZVCONFIG, or the door in local operation.
constexpr int kExitNoTerminal = 66;
// The door found no ZARVO.CFG, or no drop file to take the caller from.
constexpr int kExitFileMissing = 72;
// zarvo --new-season refused: a caller is in the door; run it again later.
constexpr int kExitCallerInDoor = 75;
// zarvo --league found no usable ZVLEAGUE.CFG or ZARVO.CFG.
constexpr int kExitLeagueSetup = 78;

}  // namespace common
