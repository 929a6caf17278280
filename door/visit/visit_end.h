// The ends of a visit that save: the normal close, the carrier loss and the
// inactivity time-out. The rooms and the terminal reach them through
// door/terminal/end_hooks, where start-up sets them. None of them returns.
#pragma once

#include "door/terminal/end_hooks.h"

// EXITINFO.BBS, ZARVO.LFT and, when known, the caller's ZARVO.NAM record.
void SaveVisit();
// Registers the ends below; the first thing start-up does.
void RegisterDoorEnds();
