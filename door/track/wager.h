// The bet and the gate, in the menu area, and the stake from the bet to the
// start of its race.
#pragma once

// Returns with a valid bet already taken from the time balance and the
// caller's dog in its lane. The caller's time running out at the gate
// question gives the stake back and ends the visit (ShowTimeUpBeforeTheRace).
void TakeWager();
// The caller's minute bank can take back no loss, so no bet could be
// collected: only on a host that takes losses from a bank alone.
bool MinuteBankEmpty();
// The stake of a race that has not started goes back to the caller.
void GiveStakeBack();
// The caller's time ran out before his race started: his stake goes back,
// then the time-up screen sends him back to the BBS.
[[noreturn]] void ShowTimeUpBeforeTheRace();
