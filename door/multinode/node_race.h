// The two-node race: the handshake through the ready and start flags, and
// the same race on both screens from the steps node 1 draws in advance.
#pragma once

#include <array>
#include <cstdint>

#include "door/multinode/node_files.h"

using LaneSteps = std::array<int16_t, kRaceStepsPerLane>;

struct NodeRaceResult {
  int winner = 0;  // 1 or 2
  int steps = 0;
};

// The race decided by the steps: a column above 76 becomes 76, and when
// both dogs reach column 75 in the same step, node 2 wins.
NodeRaceResult DecideNodeRace(const LaneSteps& lane1, const LaneSteps& lane2);

void RaceOtherNode();
