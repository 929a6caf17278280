// The caller's terminal as the door's bytes leave it, and the shortest bytes
// that bring it there.
//
// Fed the door's literal stream, the shadow keeps two screens: the one those
// bytes make and the one the caller has been sent. At every flush it sends
// what differs (RenderDiff), and the cursor ends where the literal stream
// leaves it. Bells, form feeds and line ends that scroll go out where the
// literal stream has them. Anything else the door sends (a caller's own
// escape sequence echoed back) is passed on as it is, and so is everything
// after it, until a form feed, a cursor position and a full colour make the
// screen known again (after an attribute it does not follow, such as
// reverse or blink, only from a colour reset on). No I/O: bytes in, bytes
// out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ansi_parser.h"
#include "platform/ansi_screen.h"

namespace platform {

struct ScreenShadow {
  AnsiParser parser;
  AnsiScreen literal;      // what the door's bytes make
  AnsiScreen caller;       // what has been sent
  bool passing_on = true;  // bytes go out as they come, the screen not known
};

// A new shadow: nothing known of the caller's screen.
void ShadowReset(ScreenShadow& shadow);
// One byte of the door's stream; appends the bytes that must go out at once.
void ShadowFeed(ScreenShadow& shadow, uint8_t byte, std::string& out);
// Appends what brings the caller's screen and cursor to the literal stream's.
void ShadowFlush(ScreenShadow& shadow, std::string& out);

}  // namespace platform
