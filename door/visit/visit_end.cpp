#include "door/visit/visit_end.h"

#include <csignal>
#include <string>

#include "door/files/player_files.h"
#include "door/files/program_exit.h"
#include "door/log/visit_log.h"
#include "door/log/visit_story.h"
#include "door/multinode/node_files.h"
#include "door/state/minutes.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "door/track/score_bulletin.h"
#include "door/track/wager.h"
#include "door/visit/drop_files.h"
#include "platform/hangup.h"
#include "platform/line.h"
#include "platform/wait.h"

namespace {

void SaveVisitFiles(bool mark_races_used_up) {
  SaveMinutes();
  if (!visit.minutes_file_path.empty()) {
    NoteMinutesReturned(visit.minutes_file_path, visit.minutes_written_back);
  } else {
    NoteNoWriteBack(visit.refused_at_start ? "refused at the start"
                    : !visit.host_reading_nothing.empty()
                        ? "not read back by " + visit.host_reading_nothing
                        : "no file the host reads");
  }
  if (visit.minutes_not_covered != 0) {
    LogEvent("the minute bank of " + visit.minutes_file_path + " could not take " +
             std::to_string(visit.minutes_not_covered) + " minutes of the loss");
  }
  SaveRacesLeft();
  if (mark_races_used_up) MarkRacesUsedUp();
  if (visit.player_record_known) SavePlayerRecord();
  if (visit.multi_node) {
    ClearNodeFlags();
    VacatePresence();
  }
  UpdateScoreBulletin();
}

void Dot(Colour colour, const char* text, bool pause) {
  SendColoured(colour, text);
  if (pause) platform::Delay(500);
}

}  // namespace

void SaveVisit() {
  SaveVisitFiles(false);
}

namespace {

[[noreturn]] void CloseVisit() {
  SendLine("");
  SendLine("");
  SetColour(LocalColour(kBrightCyan), visit.colour_sequences[kCyan]);
  SendText("Closing this door program for ");
  SendColoured(kWhite, visit.bbs_name);
  SendColouredLine(kBrightCyan, ".");
  SendText("Please come again soon.  Now re-loading " + ReturningSystemName());
  Dot(kBrightGreen, " .", true);
  Dot(kWhite, " .", true);
  Dot(kBrightCyan, " .", true);
  Dot(kBrightMagenta, " .", true);
  Dot(kBrightRed, " . ", false);
  SendColoured(kYellow, "Woof!");
  if (!LocalOperation()) {
    platform::LineFlush();
    platform::LineDeinit();
  }
  SaveVisit();
  LogVisitEnd("quit");
  EndProgram(0);
}

// A signal from the BBS ends the visit as a hang-up does, but is told as
// what it is: SIGHUP is the hang-up of the caller's terminal, SIGTERM the
// BBS ending the door.
const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return nullptr;
  }
}

[[noreturn]] void EndOnCarrierLoss() {
  const int signal_number = platform::HangupSignal();
  const char* signal_name = SignalName(signal_number);
  LocalLine(kYellow, signal_number == SIGTERM ? "[[[ SIGTERM RECEIVED ]]] Returning to system...."
                                              : "[[[ CARRIER DROPPED ]]] Returning to system....");
  LocalLineEnd();
  LocalLine(kRed, "Adjusting User's time...");
  LocalLine(kRed, "Adjusting User's races left for today...");
  LocalLineEnd();
  LocalLine(kRed, "Did he think hanging up would help!?");
  const std::string how =
      signal_name != nullptr ? "signal " + std::string(signal_name) : "carrier loss";
  // A stake whose race never reached its outcome stays lost.
  if (visit.stake_phase != StakePhase::kNone) {
    LogStake("forfeited: " + (signal_name != nullptr ? how : std::string("hang-up")));
  }
  SaveVisitFiles(visit.races_left_today == 0);
  if (!LocalOperation()) platform::LineDeinit();
  LogVisitEnd(how);
  EndProgram(0);
}

[[noreturn]] void EndOnTimeout() {
  // A caller who walked away before his race started gets his stake back.
  if (visit.stake_phase == StakePhase::kPlaced) {
    GiveStakeBack();
    LogStake("given back: time-out");
  }
  SendLine("");
  SendLine("");
  SendBell();
  SendBell();
  SendBell();
  SendLine("\xfe Keyboard 2 Minute Inactivity Timeout!");
  SendLine("\xfe Saving vital information...");
  SendLine("");
  SendText("\xfe Returning to System...");
  platform::Delay(2000);
  if (!LocalOperation()) platform::LineFlush();
  SaveVisit();
  if (!LocalOperation()) platform::LineDeinit();
  LogVisitEnd("time-out");
  EndProgram(0);
}

[[noreturn]] void EndWithoutSaving() {
  EndProgram(0);
}

}  // namespace

void RegisterDoorEnds() {
  SetEndHooks({CloseVisit, EndOnCarrierLoss, EndOnTimeout, EndWithoutSaving});
}
