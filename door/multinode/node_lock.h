// Which nodes have a door running. Each door holds the lock of its node for
// its whole visit: an flock() on ".zarvo-lock-node-N" in the door directory,
// which dies with the program, so a door that was killed holds none. A
// node's presence record and flags count only while its lock is held.
#pragma once

// Takes this node's lock; a look of another door that holds it for a moment
// is waited out. A door that runs on the node holds it on: this one ends at
// once with a word to the caller and the sysop naming the node, writing
// nothing.
void HoldNodeLock(int node);
// Gives it up and removes its file; once the node's files are cleared.
void ReleaseNodeLock();

// True when a door runs on `node`: this node, a node whose lock is held, and
// any node where the file system cannot tell. Otherwise the door there has
// gone without leaving: `clear_gone` runs under its lock, taken shared, so
// that no door starting there meanwhile loses its own and one that does
// knows the look from a door running on its node; then the lock file goes.
bool DoorRunsOn(int node, void (*clear_gone)(int node));
