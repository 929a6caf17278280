#include "door/multinode/room.h"

#include <string>
#include <string_view>

#include "door/files/caller_lock.h"
#include "door/multinode/node_files.h"
#include "door/multinode/node_race.h"
#include "door/multinode/paging.h"
#include "door/multinode/who_lists.h"
#include "door/screen/glyphs.h"
#include "door/screen/menu_text.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/elapsed.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/limits.h"
#include "door/track/statistics.h"
#include "platform/wait.h"

namespace {

using namespace glyph;

constexpr std::string_view kCommandKeys = "OPQRWX";

// Rows 5 and 9: the brown verge between the frame's posts.
void VergeRow(char block) {
  SendColoured(kCyan, Run(kVertical, 1));
  SendColoured(kBrown, Run(block, 3));
  SendColoured(kCyan, Run(kDoubleVertical, 1));
  SendColoured(kBrown, Run(block, 69));
  SendColoured(kCyan, Run(kDoubleVertical, 1));
  SendColoured(kBrown, Run(block, 3));
  SendColoured(kCyan, Run(kVertical, 1));
  SendLine("");
}

void LaneFrameRow(int row, const char* label) {
  MoveCursor(row, 1);
  SendColoured(kCyan, Run(kVertical, 1));
  SendColoured(kBrown, "#");
  SendColoured(kYellow, label);
  SendColoured(kCyan, Run(kDoubleVertical, 1));
  SendTextAt(row, 79, Run(kVertical, 1));
  SendLine("");
}

// Rows 4, 7 and 10: the corner or edge, the start post, the long run, the
// finish post.
std::string CrossRow(char left, char post, char right) {
  const std::string side = Run(kDoubleHorizontal, 3);
  return left + side + post + Run(kDoubleHorizontal, 69) + post + side + right;
}

void DrawRoomFrame() {
  MoveCursor(1, 1);
  SendColouredCentred(kBrightCyan, visit.bbs_name + "  ");
  SendCentred("Multi-Node Dog Racing System  ");
  SendColouredAt(kYellow, 1, 5, Run(kDoubleDownLeft, 1));
  SendColoured(kGreen, Drawn("▄▄▄▄▄▄▄"));
  MoveCursor(1, 68);
  SendColoured(kWhite, Drawn("▄ ▄ ▄ ▄"));
  SendColoured(kYellow, Run(kDoubleDownRight, 1));
  MoveCursor(2, 5);
  SendColoured(kYellow, Run(kDoubleVertical, 1));
  SendColoured(kGreen, Drawn("███████"));
  MoveCursor(2, 68);
  SendColoured(kWhite, Drawn("▄▀▄▀▄▀▄"));
  SendColoured(kYellow, Run(kDoubleVertical, 1));
  SendLine("");
  SendTextAt(3, 5, Run(kDoubleVertical, 1));
  SendTextAt(3, kRoomFinishColumn, Run(kDoubleVertical, 1));
  SendLine("");
  MoveCursor(4, 1);
  SendColouredLine(kCyan, CrossRow(kMixedDownRight, kDoubleDownHorizontal, kMixedDownLeft));
  VergeRow(kUpperHalfBlock);
  LaneFrameRow(kRoomNodeOneRow, "1:");
  SendColouredLine(kCyan, CrossRow(kMixedVerticalRight, kDoubleCross, kMixedVerticalLeft));
  LaneFrameRow(kRoomNodeTwoRow, "2:");
  VergeRow(kLowerHalfBlock);
  SendColouredLine(kCyan, CrossRow(kMixedUpRight, kDoubleUpHorizontal, kMixedUpLeft));
}

void ResetRoomLanes() {
  SendTextAt(kRoomNodeOneRow, kRoomStartColumn, std::string(71, ' '));
  SendTextAt(kRoomNodeTwoRow, kRoomStartColumn, std::string(71, ' '));
  SendColouredAt(kBrightGreen, kRoomNodeOneRow, kRoomStartColumn, visit.standard_dog_shape);
  SendColouredAt(kBrightRed, kRoomNodeTwoRow, kRoomStartColumn, visit.standard_dog_shape);
  SendColouredAt(kWhite, kRoomNodeOneRow, kRoomFinishColumn, Run(kLightShade, 1));
  SendTextAt(kRoomNodeTwoRow, kRoomFinishColumn, Run(kLightShade, 1));
}

void DrawCommands() {
  struct Command {
    int row;
    int column;
    char key;
    std::string label;
  };
  const Command commands[] = {
      {kCommandRow, kMenuColumn, 'R', " Race other Node"},
      {kCommandRow + 1, kMenuColumn, 'O', " Who's On-Line?"},
      {kCommandRow + 2, kMenuColumn, 'W', " Who's in Zarvo?"},
      {kCommandRow, 57, 'P', " Page Node #" + std::to_string(visit.other_node)},
      {kCommandRow + 1, 57, 'X', " Exit Door"},
      {kCommandRow + 2, 57, 'Q', " Quit Room"},
  };
  for (const Command& command : commands) {
    MoveCursor(command.row, command.column);
    SendCommandEntry(command.key, command.label);
  }
}

}  // namespace

void EnterRoom() {
  const std::string room_flag = NodeFlag(visit.node_text, "INROOM.ZVM");
  CreateFlag(room_flag);
  DrawRoomFrame();
  ClearMenuArea();
  DrawCommands();
  for (;;) {
    NoteVisitPlace(VisitPlace::kRoom);
    const int16_t elapsed = ElapsedMinutes();
    if (TimeIsUp(elapsed, visit.minutes_left_at_entry)) ShowTimeUp();
    ResetRoomLanes();
    ClearMessageLine();
    SetColour(kYellow);
    MoveCursor(kMessageRow, 28);
    SendLine("Multi-Node Room Commands");
    SendMinutesPrompt(elapsed, ": ");
    const char command = WaitForOneOf(kCommandKeys);
    if (command == 'Q') break;
    switch (command) {
      case 'O':
        ShowWhosOnlineAndWait();
        DrawRoomFrame();
        break;
      case 'W':
        ShowWhosInDoor();
        DrawRoomFrame();
        break;
      case 'R':
        if (NodeFlagSet(visit.other_node, "INROOM.ZVM")) {
          NoteVisitPlace(VisitPlace::kNodeRace);
          RaceOtherNode();
        } else {
          SendColouredAt(kYellow, kMessageRow, 20, "There are no users in this room to race!");
          platform::Delay(1500);
        }
        break;
      case 'P':
        PageOtherNode();
        DrawRoomFrame();
        break;
      default:  // X
        ShowFarewell();
        CloseDoor();
    }
  }
  DeleteFlag(room_flag);
  ClearMenuArea();
  ClearUpperRows();
}
