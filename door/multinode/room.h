// The multi-node room: its screen with the two-lane track, and its command
// loop. Returns when the caller quits the room.
#pragma once

void EnterRoom();
