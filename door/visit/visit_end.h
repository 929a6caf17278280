// The ends of a visit that save: the normal close and the carrier loss (the
// inactivity time-out is with the key wait). None of them returns.
#pragma once

// EXITINFO.BBS, ZARVO.LFT and, when known, the caller's ZARVO.NAM record.
void SaveVisit();
[[noreturn]] void CloseDoor();
[[noreturn]] void CarrierLostExit();
