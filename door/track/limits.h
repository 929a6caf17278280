// The daily limits and the two ways time runs out, as the main menu meets
// them at the top of a turn.
#pragma once

// The caller has been in the door as long as he had minutes at entry.
[[noreturn]] void ShowTimeUp();
// The caller has gambled his time balance down to nothing.
[[noreturn]] void ShowOutOfTime();
// Net winnings reached the maximum: recorded in ZARVO.WON; returns with the
// track drawn again.
void ShowWinLimit();
