// The bet and the gate, in the menu area. Returns with a valid bet already
// taken from the time balance and the caller's dog in its lane.
#pragma once

void TakeWager();
