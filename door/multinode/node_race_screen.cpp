#include "door/multinode/node_race_screen.h"

#include <algorithm>
#include <string>

#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/clock.h"
#include "platform/wait.h"

void ShowWaitingForOtherNode(bool on_node_one) {
  SetColour(kYellow);
  ClearMessageLine();
  if (on_node_one) {
    SendTextAt(kMessageRow, 18, "Waiting for Node #02.  Press [A] to Abort...");
  } else {
    SendTextAt(kMessageRow, 20, "Waiting for Node #01.  Press [A] to Abort...");
  }
}

void ShowBothNodesReady() {
  SendTextAt(kMessageRow, 11, "Both nodes are ready!  Node 1: Press any key to start race!");
}

void ShowOtherNodeLeft(const char* place) {
  SetColour(kYellow);
  ClearMessageLine();
  SendTextAt(kMessageRow, 23,
             "Node #0" + std::to_string(visit.other_node) + " has left the " + place + ".");
  platform::Delay(1500);
}

void ShowNodeRaceOff() {
  ClearMessageLine();
  SendTextAt(kMessageRow, 31, "...and they're off!!");
}

void ShowNodeRace(const LaneSteps& lane1, const LaneSteps& lane2, const NodeRaceResult& result) {
  int column1 = kRoomStartColumn;
  int column2 = kRoomStartColumn;
  int64_t next_step = platform::MonotonicMs();
  for (int step = 0; step < result.steps; ++step) {
    next_step += 250;
    platform::DelayUntil(next_step);
    next_step = std::max(next_step, platform::MonotonicMs());
    SendTextAt(kRoomNodeOneRow, column1, "   ");
    SendTextAt(kRoomNodeTwoRow, column2, "   ");
    column1 = NodeDogStep(column1, lane1[step]);
    column2 = NodeDogStep(column2, lane2[step]);
    SendColouredAt(kBrightGreen, kRoomNodeOneRow, column1, visit.standard_dog_shape);
    SendColouredAt(kBrightRed, kRoomNodeTwoRow, column2, visit.standard_dog_shape);
  }
  SendColouredAt(kYellow, kMessageRow, 11,
                 "...and the race goes to Node #" + std::to_string(result.winner) + "!");
  SendText(std::to_string(result.winner) == visit.node_text ? "  Congratulations! You won!"
                                                            : "  Sorry, you did not win.");
  WaitKey();
}
