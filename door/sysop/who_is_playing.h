// zarvo --who: who is in Zarvo now, from the lock each visit holds on its
// caller (visit_locks.h): one line per caller, his node, name, dog, where he
// is and when his visit began; nothing at all when nobody is.
#pragma once

// The exit code: 0.
int ShowWhoIsPlaying();
