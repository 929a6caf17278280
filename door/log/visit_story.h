// The visit's own lines in ZARVO.LOG, told from the visit state: its start,
// each race, the two-node race, and its end with where the minutes went.
#pragma once

#include <cstdint>
#include <string_view>

// The port is open: the caller, his minutes, his line and the drop files,
// and a line for the drop files passed over for them, when there are any.
void LogVisitStart(std::string_view drop_files, std::string_view passed_over = {});
bool VisitStarted();

// One race of the caller's dog, told once its pay-off is added; `result` is
// "won", "came second" or "lost".
void LogRace(std::string_view result, int16_t pay_off);
void LogNodeRace(int winning_node);
// The stake of a race that never reached its outcome: `what` is how it
// ended, "forfeited: hang-up" or "given back: time-out".
void LogStake(std::string_view what);

// The caller's minutes have been written back for the BBS to read.
void NoteMinutesReturned(std::string_view file, long long minutes_left);
// No minutes went back, and why ("no file the host reads").
void NoteNoWriteBack(std::string_view why);
// `how`: "quit", "carrier loss", "time-out", "signal SIGTERM", "file error ...".
void LogVisitEnd(std::string_view how);
