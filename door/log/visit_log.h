// ZARVO.LOG in the door's directory: what happened on every node, one line
// per event, appended under a lock that all nodes share:
//
//   YYYY-MM-DD HH:MM:SS node N  text
//
// The text is in code page 437 and every byte of it is written as the UTF-8
// of its glyph, so that a control byte in a caller's name or dog name can
// never break or colour a line. A line that would take the log past 1 MiB
// first turns ZARVO.LOG into ZARVO.LOG.1 (replacing the one before). The log
// never stops a visit: when it cannot be written, the line is left out, and
// that is said once.
#pragma once

#include <string_view>

inline constexpr char kLogFileName[] = "ZARVO.LOG";
inline constexpr char kOldLogFileName[] = "ZARVO.LOG.1";
inline constexpr long kLogLimitBytes = 1L << 20;

void LogEvent(std::string_view text);
// Where the one word that ZARVO.LOG cannot be written goes: `report` (the
// visit's console); until one is given, standard error.
void ReportLogFailureWith(void (*report)(std::string_view why));
// The node named by the lines from now on; "?" until the set-up has told.
void SetLogNode(std::string_view node);
