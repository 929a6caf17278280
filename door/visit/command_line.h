// The door's command line:
//   zarvo [--utf8] [--telnet | --no-telnet] [--exact-output] [--remote]
//         [--stdio] [--] [DROPDIR | DROPFILE],
// the options before or after the directory or the drop file, -- ending
// them; or zarvo --league, the league's exchange with no caller; zarvo
// --league-key, this board's league key; or one of the sysop's commands, run
// in the door directory: zarvo --who, zarvo --new-season.
#pragma once

#include <string>

#include "platform/line.h"

struct CommandLine {
  // The drop-file directory with its slash; empty for the current directory
  // (no argument, or a one-character one such as a dot).
  std::string drop_directory;
  // The name of the drop file in it when the argument names the file itself
  // (/sbbs/node1/DOOR.SYS); empty when it names the directory.
  std::string drop_file;
  // DOOR32.SYS's comm type 0 is a remote caller too (hosts that write it for
  // every caller).
  bool remote = false;
  // The caller is on standard input and output whatever the drop file names:
  // a host that pumps its caller's socket to the door's pseudo-terminal
  // (WWIV's STDIO mode) leaves that socket open in the door as well.
  bool stdio = false;
  platform::LineTerminal terminal;
  // Every byte goes to the caller as the door writes it, without the shadow
  // of his screen that leaves out what would change nothing.
  bool exact_output = false;
  // No visit: the league's exchange, from cron or the BBS's event.
  bool league = false;
  // No visit: this board's league key, made once and printed.
  bool league_key = false;
  // No visit: who is in the door now; a new season of ZARVO.NAM.
  bool who = false;
  bool new_season = false;
};

// --help and --version end the program with their text on standard output;
// an unknown option, a second directory, a file that is no drop file, or
// --league, --league-key, --who or --new-season with a directory or with each
// other ends it with one line on standard error, naming the argument before
// the usage, and common::kExitUsage. Either way no file is touched.
CommandLine ReadCommandLine(int argc, char** argv);
