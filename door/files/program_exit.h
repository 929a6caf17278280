// The two ways the program itself ends: the plain end and the unexpected file
// error.
#pragma once

#include <string>
#include <string_view>

// What the visit shows the other nodes of a board (its presence record, its
// flags, its node's lock): once registered, taken back first on every way out
// of the program, a file error's stop included. It runs once; the room that
// registers it lies above this one.
void RegisterLeaving(void (*leave)());

// Takes back what the visit showed the other nodes (the registered leaving),
// restores the sysop's terminal, shows the console-only messages on it again
// and ends the program. When no sysop's screen showed the visit, they go to
// standard error instead (unless that is the caller's line); they are in
// ZARVO.LOG in any case.
[[noreturn]] void EndProgram(int exit_code);

// Stops the door at once on a failed file operation: one line naming the code
// and the file (and a second one, `detail`, when given), nothing saved, the
// code as exit code.
[[noreturn]] void StopOnFileError(int code, const std::string& file_name,
                                  std::string_view detail = {});

// The sysop's terminal is smaller than 80 by 25 (it was told so): the door
// ends before anything has changed.
[[noreturn]] void StopTerminalTooSmall();

// Stops on a failed file operation; returns when `code` is 0.
inline void CheckFile(int code, const std::string& file_name) {
  if (code != 0) StopOnFileError(code, file_name);
}
