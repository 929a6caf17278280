#include "door/track/limits.h"

#include <string>

#include "door/files/player_files.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/elapsed.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/statistics.h"
#include "door/track/track_screen.h"

namespace {

void ClearForMessage() {
  ClearMenuArea();
  ClearMessageLine();
  ClearUpperRows();
}

}  // namespace

void ShowTimeUp() {
  ClearForMessage();
  SendColouredAt(kBrightCyan, 1, 1, "    " + visit.standard_dog_shape);
  SendColouredLine(kWhite, " : Sorry! Your time is up!  When you entered the door, you had");
  SendText("          ");
  SendColoured(kBrightCyan, std::to_string(visit.minutes_left_at_entry));
  SendColouredLine(kWhite, " minutes left.  Regardless of what you have won or lost, I");
  SendLine("          must return you to the system.  If you have gained time in the");
  SendLine("          door, please feel free to return!");
  SendLine("");
  PressAnyKey();
  ShowFarewell();
  CloseDoor();
}

void ShowOutOfTime() {
  ClearForMessage();
  MoveCursor(1, 1);
  SetColour(LocalColour(kBrightCyan), visit.colour_sequences[kCyan]);
  SendText("   " + visit.standard_dog_shape);
  SendColouredLine(kWhite, " :  Sorry! But you are out of time!  It seems that you have gambled");
  SendLine("          all of your system time at the track!  Upon return to the system,");
  SendLine("          " + ReturningSystemName() +
           " will hang you up.  Thank you for using Zarvo!  Hopefully");
  SendLine("          things will work out better in the future.");
  SendLine("");
  SendTextAt(kMessageRow, 30, "Press any key...");
  WaitKey();
  CloseDoor();
}

void ShowWinLimit() {
  visit.win_limit_reached = true;
  MarkWinLimitReached();
  ClearMessageLine();
  ClearUpperRows();
  MoveCursor(1, 1);
  SetColour(kYellow);
  const int16_t elapsed = ElapsedMinutes();
  SendLine("                              Congratulations!");
  SendLine("");
  SendColouredLine(kBrightCyan,
                   "       Your winnings have exceeded the track limit!  The regular track");
  SendLine("       is not closed to your use.  You may use the regular track after");
  SendLine("       midnight tonight.  The rest of this door is still open for your");
  SendText("       use.  You have ");
  SendNumber(ActualMinutesLeft(visit.minutes_left_at_entry, elapsed));
  SendLine(" useable minutes left in the door.");
  PressAnyKey();
  ClearUpperRows();
  DrawTrackScreen();
}
