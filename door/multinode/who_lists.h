// The two lists of the multi-node room: who is on-line (USERON.BBS) and who
// is in the door (INDOOR.ZVM with the room and ready flags).
#pragma once

void ShowWhosOnline();
void ShowWhosOnlineAndWait();
void ShowWhosInDoor();
