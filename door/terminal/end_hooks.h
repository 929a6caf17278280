// The hooks through which the rooms and the terminal end a visit: the
// caller's close, the carrier loss (the line or the sysop's terminal gone, a
// hang-up signal), the two-minute inactivity time-out and a line the driver
// cannot open. The ends themselves, what they save and show, are the visit's
// own (door/visit/visit_end), above every room; start-up sets them here
// once, before anything can end the visit. None of them returns.
#pragma once

struct EndHooks {
  void (*close_door)();
  void (*carrier_lost)();
  void (*timed_out)();
  // Nothing of the visit is saved; the program ends with 0.
  void (*line_unusable)();
};

void SetEndHooks(const EndHooks& ends);

[[noreturn]] void CloseDoor();
[[noreturn]] void CarrierLostExit();
[[noreturn]] void TimeoutExit();
[[noreturn]] void LineUnusableExit();
