#include "door/multinode/node_race.h"

#include "door/log/visit_story.h"
#include "door/multinode/node_race_flags.h"
#include "door/multinode/node_race_rules.h"
#include "door/multinode/node_race_screen.h"
#include "door/terminal/input.h"
#include "platform/wait.h"

namespace {

// Node 1 has written the steps before it made the start flag.
void RunNodeRace() {
  if (!OnNodeOne()) platform::Delay(1000);
  LaneSteps lane1{};
  LaneSteps lane2{};
  ReadRaceSteps(&lane1, &lane2);
  const NodeRaceResult result = DecideNodeRace(lane1, lane2);
  LogNodeRace(result.winner);
  ShowNodeRace(lane1, lane2, result);
}

}  // namespace

void RaceOtherNode() {
  ShowWaitingForOtherNode(OnNodeOne());
  const ReadyWait ready = WaitForOtherNodeReady();
  if (ready == ReadyWait::kOtherLeft) ShowOtherNodeLeft("room");
  if (ready != ReadyWait::kReady) return;

  ShowBothNodesReady();
  if (OnNodeOne()) {
    WaitKey();
    if (!OtherNodeStillReady()) {
      LeaveReady();
      ShowOtherNodeLeft("race");
      return;
    }
    StartRace();
  } else if (const StartWait wait = WaitForStart(); wait != StartWait::kStarted) {
    LeaveReady();
    if (wait == StartWait::kOtherLeft) ShowOtherNodeLeft("race");
    return;
  }
  LeaveReady();
  ShowNodeRaceOff();
  RunNodeRace();
  EndRace();
}
