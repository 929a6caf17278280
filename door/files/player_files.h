// The door's own files, shared by every node in the door's directory:
//   ZARVO.NAM  65-byte player records; record 0 is a placeholder
//   ZARVO.LFT  38-byte records of races left, one per caller seen today
//   ZARVO.MAX  names of callers who have used all their races today
//   ZARVO.WON  names of callers who reached the win limit today
//   ZARVO.DAT  the day of the month of the last daily reset
#pragma once

// The door's temporary files that a killed program left: in the
// door's directory, and on a multi-node board in the BBS's system directory,
// where the invitations to the other node are written.
void RemoveStaleDoorFiles();
// ZARVO.NAM with its placeholder record when it is missing.
void SetUpPlayerFile();
// ZARVO.DAT, and the daily reset on a new day.
void CheckDailyReset();
void DailyReset(int day_of_month);

// The caller's record, the first whose owner is he, in one pass over every
// record of ZARVO.NAM. A new caller who finds the file full is told so, and
// his visit ends.
void FindPlayer();
// Writes the player record at the player slot, unless it is as it was read.
void SavePlayerRecord();
// Adds the player record at the end of ZARVO.NAM; it becomes the player slot.
// When the file has just become full, the caller is told so as FindPlayer
// tells him.
void AppendPlayerRecord();
void LoadRacesLeft();
void SaveRacesLeft();
void MarkRacesUsedUp();
void MarkWinLimitReached();
// Sets the win-limit and races-used flags from ZARVO.WON and ZARVO.MAX.
void LookUpDailyLimits();
