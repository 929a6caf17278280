// The two ways the program itself ends: the plain end and the unexpected file
// error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_error.h"

// What the visit shows the other nodes of a board (its presence record, its
// flags, its node's lock): once registered, taken back first on every way out
// of the program, a file error's stop included. It runs once; the room that
// registers it lies above this one.
void RegisterLeaving(void (*leave)());
// The caller's lock (caller_lock.h), given up by every end of the program
// once the leaving has run; registered when the lock is taken.
void RegisterLockRelease(void (*release)());

// Takes back what the visit showed the other nodes (the registered leaving),
// restores the sysop's terminal, shows the console-only messages on it again
// and ends the program. When no sysop's screen showed the visit, they go to
// standard error instead (unless that is the caller's line); they are in
// ZARVO.LOG in any case.
[[noreturn]] void EndProgram(int exit_code);

// A caller refused before his visit starts, because another visit holds
// what his needs: the lines on the sysop's console and on the caller's line
// (a form feed first), kept three seconds; then the program ends, saving
// nothing.
[[noreturn]] void EndWithRefusal(const std::vector<std::string>& lines);

// Stops the door at once on a failed file operation: one line that tells the
// error (common::FileErrorText), nothing saved, its code as exit code.
// `advice`, when given, is a second line below it.
[[noreturn]] void StopOnFileError(const common::FileError& error, std::string_view advice = {});

// The sysop's terminal is smaller than 80 by 25 (it was told so): the door
// ends before anything has changed.
[[noreturn]] void StopTerminalTooSmall();

// Local operation with no terminal the sysop's view can be drawn on (TERM
// unset or unknown, or no terminal at all): the door says so, and how a host
// that writes local operation for its remote callers runs it, on standard
// error or, where that is the terminal, on it; then it ends before anything
// has changed, with common::kExitNoTerminal.
[[noreturn]] void StopLocalTerminalUnusable(const std::string& source);

// Stops on a failed file operation; returns when it worked.
inline void CheckFile(const common::FileError& error) {
  if (!error.ok()) StopOnFileError(error);
}
