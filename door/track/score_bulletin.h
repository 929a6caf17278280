// The score bulletin for the BBS to show: ZARVOTOP.ANS (code page 437 with
// ANSI colours, at most 80 columns by 24 rows) and ZARVOTOP.ASC (plain text)
// in the door's directory, the ten dogs of ZARVO.NAM with the most lifetime
// wins under the BBS name. Ties go to the higher success rate, then to more
// races, then to the earlier record; the placeholder record is never listed.
#pragma once

// At a visit's end: writes both files when the visit changed what they show
// of the caller's dog (its races, wins or name, or a new dog), or when one
// of them is missing or older than ZARVO.NAM; otherwise they stay as they
// are. Each is written through a new file renamed into place. A file that
// cannot be written is logged; the visit goes on.
void UpdateScoreBulletin();
// Writes both files now, with the BBS name of the visit state (the sysop's
// new season). False when one could not be written; the log says why.
bool RewriteScoreBulletin();
