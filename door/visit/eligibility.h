// The callers the door cannot serve: no ANSI graphics, under five minutes
// left, or a 300 baud line. The first check that fails shows its message and
// closes the door.
#pragma once

void CheckEligibility();
