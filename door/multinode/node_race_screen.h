// The two-node race on the room's screen: the handshake's messages on the
// message line, both dogs step by step at the race's pace, then the winner
// until a key.
#pragma once

#include "door/multinode/node_race_rules.h"

void ShowWaitingForOtherNode(bool on_node_one);
void ShowBothNodesReady();
// The other caller left before the race started: `place` is "room" when he
// had not asked for the race yet, "race" when he had.
void ShowOtherNodeLeft(const char* place);
void ShowNodeRaceOff();
void ShowNodeRace(const LaneSteps& lane1, const LaneSteps& lane2, const NodeRaceResult& result);
