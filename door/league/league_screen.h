// The main menu's L: the league's standings on the caller's screen until a
// key, then the track screen drawn again.
#pragma once

void ShowLeagueStandings();
