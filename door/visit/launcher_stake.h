// ZVSTAKE.DAT, the file of the Synchronet launcher (hosts/synchronet/zarvo.js)
// beside the drop file. The launcher makes it empty before it runs the door;
// the door, finding it, lets the caller stake his time left (the host's
// minute bank is no bound then) and writes the visit's net minutes into it
// at every saving end ("-5" and CR LF); the launcher applies them to the
// caller's session and removes the file.
#pragma once

#include <string>

inline constexpr char kLauncherStakeName[] = "ZVSTAKE.DAT";

// The ZVSTAKE.DAT in `directory` (any letter case), or empty when there is
// none.
std::string FindLauncherStake(const std::string& directory);
// What the file holds after the visit.
std::string LauncherStakeText(int net_minutes);
