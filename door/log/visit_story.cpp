/*
 * Puts the visit's events into words and hands each line to LogEvent. Most figures come from the
 * shared visit state at the moment of the call, so each function must run while that state still
 * describes its event. The fate of the minutes is noted beforehand and told only by LogVisitEnd.
 */
#include "door/log/visit_story.h"

#include <string>

#include "door/log/visit_log.h"
#include "door/state/minutes.h"
#include "door/state/visit_state.h"

namespace {

bool visit_started = false;
// Stands in the last line when the visit ends before either Note function is called.
std::string minutes_returned = "minutes not returned";

// 5 gives "+5", -3 gives "-3" and 0 gives a plain "0".
std::string Signed(int value) {
  return (value > 0 ? "+" : "") + std::to_string(value);
}

}  // namespace

void LogVisitStart(std::string_view drop_files, std::string_view passed_over) {
  visit_started = true;
  // Port numbers count from 0 in the visit state, so port 0 is told as COM1.
  const std::string line = LocalOperation()
                               ? std::string("local operation")
                               : "COM" + std::to_string(visit.port_number + 1) + " at " +
                                     std::to_string(visit.stated_baud_rate) + " baud";
  LogEvent("visit start: " + visit.caller_name + ", " +
           std::to_string(visit.minutes_left_at_entry) + " minutes left, " + line +
           ", drop files " + std::string(drop_files));
  if (!passed_over.empty()) {
    LogEvent("other drop files passed over: " + std::string(passed_over));
  }
}

bool VisitStarted() {
  return visit_started;
}

void LogRace(std::string_view result, int16_t pay_off) {
  LogEvent("race: bet " + std::to_string(visit.current_bet) + " on gate " +
           std::to_string(visit.chosen_gate) + ", " + visit.dog_name + " " + std::string(result) +
           ", pay-off " + std::to_string(pay_off) + ", balance " + std::to_string(TimeBalance()) +
           " minutes");
}

// The bet must still be in the visit state: clear it only after this call.
void LogStake(std::string_view what) {
  LogEvent("stake of " + std::to_string(visit.current_bet) + " " + std::string(what));
}

void LogNodeRace(int winning_node) {
  LogEvent("two-node race against node " + std::to_string(visit.other_node) + ": node " +
           std::to_string(winning_node) + " won");
}

// Nothing is logged yet; a later note replaces this one. The net minutes are read now, so changes
// after the write-back do not show.
void NoteMinutesReturned(std::string_view file, long long minutes_left) {
  minutes_returned = std::to_string(minutes_left) + " minutes left (" + Signed(visit.net_minutes) +
                     ") written back to " + std::string(file);
}

void NoteNoWriteBack(std::string_view why) {
  minutes_returned = "minutes not returned: " + std::string(why);
}

void LogVisitEnd(std::string_view how) {
  LogEvent("visit end: " + std::string(how) + ", " + minutes_returned);
}
