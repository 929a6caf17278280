// One visit per caller at a time. Each visit reads the caller's records at its
// start and writes them at its end, so two visits of one caller on two nodes
// would lose one visit's races. The lock is an flock() on a file of the door's
// directory named after the caller, held for the whole visit; it dies with the
// program, so a killed door leaves no lock behind. The file holds the node of
// the visit that holds it.
#pragma once

#include <string>

// Takes the caller's lock for his visit on `node`. When a visit on another
// node holds it, the caller and the sysop are told which node, and the
// program ends without saving anything.
void HoldCallerLock(const std::string& node);
// Gives the lock up and removes its file; at the end of the program.
void ReleaseCallerLock();
