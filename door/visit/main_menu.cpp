#include "door/visit/main_menu.h"

#include <string_view>

#include "door/files/caller_lock.h"
#include "door/files/player_files.h"
#include "door/kennel/dog_naming.h"
#include "door/kennel/shape_editor.h"
#include "door/league/exchange.h"
#include "door/league/league_screen.h"
#include "door/multinode/room.h"
#include "door/screen/menu_text.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/elapsed.h"
#include "door/state/minutes.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/limits.h"
#include "door/track/popup_screens.h"
#include "door/track/race.h"
#include "door/track/statistics.h"
#include "door/track/track_screen.h"
#include "door/track/version_box.h"
#include "door/track/wager.h"
#include "platform/wait.h"

namespace {

constexpr std::string_view kCommandKeys = "PQRIHENSM";
// With the league on, L too.
constexpr std::string_view kLeagueCommandKeys = "PQRIHENSML";

struct MenuEntry {
  char key;
  const char* label;
};

constexpr MenuEntry kCommandList[3][3] = {
    {{'P', " Play    "}, {'R', " Re-Draw  "}, {'M', " Multi-Node Room"}},
    {{'H', " Help    "}, {'E', " Editor   "}, {'S', " Statistics"}},
    {{'Q', " Quit    "}, {'N', " Name Dog "}, {'I', " Information"}},
};

void MenuTitle() {
  SendColouredAt(kYellow, kMessageRow, 31, "Main Menu Commands");
}

void DrawCommandList() {
  for (int row = 0; row < 3; ++row) {
    MoveCursor(kCommandRow + row, kMenuColumn);
    for (const MenuEntry& entry : kCommandList[row]) SendCommandEntry(entry.key, entry.label);
  }
  // Under Quit, on the row between the list and the prompt.
  if (VisitLeague() != nullptr) {
    MoveCursor(kCommandRow + 3, kMenuColumn);
    SendCommandEntry('L', " League");
  }
  SendLine("");
}

void DrawPrompt() {
  SendOptionPrompt(std::to_string(visit.races_left_today) + " Races Left", ": ");
}

// A refusal stays on the message line for two seconds; the command list
// stays as it is.
void RefuseCommand(int column, std::string_view message, bool* full_redraw) {
  SendColouredAt(kYellow, kMessageRow, column, message);
  platform::Delay(2000);
  ClearMessageLine();
  MenuTitle();
  *full_redraw = false;
}

// The limits, checked at the top of every turn.
void CheckLimits() {
  if (TimeIsUp(ElapsedMinutes(), visit.minutes_left_at_entry)) ShowTimeUp();
  if (WinLimitNewlyReached(visit.win_limit_reached, visit.net_minutes, visit.max_win_per_day)) {
    ShowWinLimit();
  }
  if (RacesNewlyUsedUp(visit.races_used_up, visit.races_left_today)) {
    visit.races_used_up = true;
    MarkRacesUsedUp();
  }
  if (OutOfTime(TimeBalance())) ShowOutOfTime();
}

void Play(bool* full_redraw) {
  if (visit.win_limit_reached) {
    RefuseCommand(12, "Sorry, you have already won the maximum amount for one day!", full_redraw);
    return;
  }
  if (visit.races_used_up) {
    RefuseCommand(17, "Sorry, you have used all of your races for today!", full_redraw);
    return;
  }
  if (MinuteBankEmpty()) {
    RefuseCommand(16, "Sorry, your BBS time bank holds no minutes to bet!", full_redraw);
    return;
  }
  TakeWager();
  SendColouredAt(kWhite, kMessageRow, kMessageColumn,
                 "             Press [A] to abort or any other key to start the race!");
  const uint8_t key = WaitKeyInTime();
  if (key == 0) ShowTimeUpBeforeTheRace();
  SetColour(kYellow);
  ClearMessageLine();
  if (key == 'A' || key == 'a') {
    GiveStakeBack();
  } else {
    NoteVisitPlace(VisitPlace::kRace);
    RunRace();
  }
}

// A question on the message line whose default is yes: only N declines.
// The answer is echoed after it; a no puts the menu title back.
bool Confirmed(int column, const char* question, bool* full_redraw) {
  SendColouredAt(kWhite, kMessageRow, column, question);
  const uint8_t key = WaitKey();
  const bool yes = key != 'N' && key != 'n';
  SendText(yes ? "Yes" : "No");
  if (!yes) {
    *full_redraw = false;
    SetColour(kYellow);
    ClearMessageLine();
    MenuTitle();
  }
  return yes;
}

void MultiNodeRoom(bool* full_redraw) {
  SetColour(kWhite);
  if (!visit.multi_node) {
    RefuseCommand(22, "Sorry, this is not a Multi-Node System.", full_redraw);
  } else if (visit.node_text != "1" && visit.node_text != "2") {
    RefuseCommand(11, "You must be on Node #1 or Node #2 to use Multi-Node Functions", full_redraw);
  } else if (Confirmed(26, "Enter Multi-Node Room (Y/n)? ", full_redraw)) {
    ClearMenuArea();
    ClearMessageLine();
    ClearUpperRows();
    EnterRoom();
    DrawTrackScreen();
  }
}

// Help, Information and Statistics: a screen in the pop-up panel until a
// key; the command list stays, so only the prompt is written again.
void ShowInPanel(void (*screen)(), bool* full_redraw) {
  OpenPopUpPanel();
  screen();
  WaitKey();
  ClearMessageLine();
  ClosePopUpPanel();
  MenuTitle();
  *full_redraw = false;
}

}  // namespace

void RunMainMenu() {
  bool full_redraw = true;
  for (;;) {
    NoteVisitPlace(VisitPlace::kMenu);
    CheckLimits();
    if (full_redraw) {
      ResetLanes();
      ClearMessageLine();
      MenuTitle();
      ClearMenuArea();
      DrawCommandList();
    }
    DrawPrompt();
    full_redraw = true;
    switch (WaitForOneOf(VisitLeague() != nullptr ? kLeagueCommandKeys : kCommandKeys)) {
      case 'Q':
        return;
      case 'P':
        Play(&full_redraw);
        break;
      case 'R':
        ClearScreen();
        DrawVersionBox();
        DrawTrackScreen();
        break;
      case 'M':
        MultiNodeRoom(&full_redraw);
        break;
      case 'H':
        ShowInPanel(ShowHelp, &full_redraw);
        break;
      case 'I':
        ShowInPanel(ShowInformation, &full_redraw);
        break;
      case 'S':
        ShowInPanel(ShowGameStatistics, &full_redraw);
        break;
      case 'L':
        ShowLeagueStandings();
        break;
      case 'E':
        if (Confirmed(26, "Enter Doggie Editor (Y/n)? ", &full_redraw)) {
          ClearMessageLine();
          EditDogShape();
          DrawTrackScreen();
        }
        break;
      case 'N':
        if (Confirmed(27, "Re-Name Your Dog (Y/n)? ", &full_redraw)) {
          ClearUpperRows();
          ChangeDogName();
          DrawTrackScreen();
        }
        break;
    }
  }
}
