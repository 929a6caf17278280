#include "door/terminal/end_hooks.h"

#include <cstdlib>

namespace {

EndHooks registered{};

// Every end is registered before the first wait or send; one missing is a
// fault of the program, not of the caller.
[[noreturn]] void Run(void (*end)()) {
  if (end != nullptr) end();
  std::abort();
}

}  // namespace

void SetEndHooks(const EndHooks& ends) {
  registered = ends;
}

void CloseDoor() {
  Run(registered.close_door);
}
void CarrierLostExit() {
  Run(registered.carrier_lost);
}
void TimeoutExit() {
  Run(registered.timed_out);
}
void LineUnusableExit() {
  Run(registered.line_unusable);
}
