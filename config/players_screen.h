// zvconfig --players: the players' screen, in ZVCONFIG's frame. The sysop
// finds a player by a part of his name and renames his dog, resets its races
// and wins, or removes him, each when he has confirmed it; a player who is in
// the door now is left as he is, and the screen says so. A blank line at the
// search leaves the program.
#pragma once

[[noreturn]] void RunPlayersScreen();
