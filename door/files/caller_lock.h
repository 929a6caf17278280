// One visit per caller at a time. Each visit reads the caller's records at its
// start and writes them at its end, so two visits of one caller on two nodes
// would lose one visit's races. The lock is an flock() on a file of the door's
// directory named after the caller, held for the whole visit; it dies with the
// program, so a killed door leaves no lock behind.
//
// The lock file also tells the sysop's tools, and a second visit of the same
// caller, who is in the door, on which node, where, and since when
// (visit_locks.h).
#pragma once

#include <string>

#include "players/visit_locks.h"

// Takes the caller's lock for his visit on `node`. When a visit on another
// node holds it, the caller and the sysop are told which node, and the
// program ends without saving anything.
void HoldCallerLock(const std::string& node);
// The place the lock file tells, when it changes.
void NoteVisitPlace(VisitPlace place);
// Gives the lock up and removes its file; at the end of the program.
void ReleaseCallerLock();
