// The handshake of the two-node race through the flag files of the door
// directory (nREADY.ZVM, START.ZVM) and the steps node 1 writes for both to
// RACENUMS.ZVM. Every wait looks at the flags again at once when the door
// directory changes, and at least once a second.
#pragma once

#include "door/multinode/node_race_rules.h"

bool OnNodeOne();

enum class ReadyWait { kReady, kOtherLeft, kAborted };

// Makes this node's ready flag and waits for the other node's. The caller's
// A, or the other caller leaving the room or the door, takes the flag away
// again and ends the wait.
ReadyWait WaitForOtherNodeReady();
// Node 1, once its caller has pressed the start key: the other node still
// waits for the start.
bool OtherNodeStillReady();

enum class StartWait { kStarted, kOtherLeft, kAborted };

// Node 2 waits for node 1's caller to start the race.
StartWait WaitForStart();
// Node 1 starts the race: the steps whole on the disk before node 2 can see
// the start flag.
void StartRace();
// The ready flag of this node removed, once the race is started or given up.
void LeaveReady();
// After the race: node 1 removes the start flag.
void EndRace();

// The steps node 1 wrote, for either node; a short file, or a step that is
// not 0 to 4, stops the door.
void ReadRaceSteps(LaneSteps* lane1, LaneSteps* lane2);
