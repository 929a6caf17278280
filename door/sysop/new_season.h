// zarvo --new-season: ZARVO.NAM's lifetime races and wins start afresh, its
// dogs, owners and shapes kept; the season that ends is kept whole as
// ZARVO.S01 (then S02, ...), and the score bulletins are written anew.
// Refused while a caller is in the door. ZARVO.NAM changes under its lock,
// as the players' screen changes it (player_edits.h), so that a visit that
// starts meanwhile reads the new season.
#pragma once

// The exit code: 0; common::kExitCallerInDoor when refused; or the file
// error code of a failure.
int StartNewSeason();
