// The caller's terminal as the door's bytes leave it, and the shortest bytes
// that bring it there.
//
// Fed the door's literal stream, the shadow keeps two screens: the one those
// bytes make (80 columns by 24 rows that scroll, code page 437 cells with
// their colours, the cursor with its deferred wrap at column 80, the colours
// set) and the one the caller has been sent. At every flush it sends what
// differs: only the cells that changed, the shortest cursor moves (ESC[r;cH
// and its short forms, CR, LF, BS, cursor down) and only the parts of a colour that
// change. Bells, form feeds and line ends that scroll go out where the
// literal stream has them, and the cursor ends each flush where the literal
// stream leaves it. Anything else the door sends (a caller's own escape
// sequence echoed back) is passed on as it is, and so is everything after
// it, until a form feed, a cursor position and a full colour make the screen
// known again (after an attribute it does not follow, such as reverse or
// blink, only from a colour reset on). Line feeds go out only where the
// caller's cursor is in column 1, so a host that makes each LF a CR LF
// changes nothing. No I/O: bytes in, bytes out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

namespace shadow {

constexpr int kRows = 24;
constexpr int kColumns = 80;
constexpr int8_t kUnknown = -1;  // not told by the bytes so far
constexpr int8_t kAny = -2;      // does not show: the foreground of a blank
constexpr int8_t kDefault = 8;   // the terminal's own colour, after a reset

// Bold 0 or 1; colours 0 to 7 (ANSI order), or kDefault.
struct Pen {
  int8_t bold = kUnknown;
  int8_t fg = kUnknown;
  int8_t bg = kUnknown;
  bool operator==(const Pen&) const = default;
};

// An unknown cell holds whatever the caller's screen showed before, or what
// bytes the shadow could not follow made of it; the same on both screens.
struct Cell {
  bool known = false;
  uint8_t glyph = 0;
  Pen pen;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  std::array<Cell, kRows * kColumns> cells{};
  int row = 1;  // both counted from 1
  int column = 1;
  bool wrap_pending = false;  // a glyph went into column 80; the next one wraps
  bool cursor_known = false;
  Pen pen;
  // An attribute the shadow does not follow may be on: the pen is not known
  // until a colour reset.
  bool attribute_unknown = false;
  std::array<bool, kRows> touched{};  // rows changed since they were last sent
};

}  // namespace shadow

struct ScreenShadow {
  shadow::Screen literal;  // what the door's bytes make
  shadow::Screen caller;   // what has been sent
  std::string sequence;    // an escape sequence not yet complete, from its ESC
  bool passing_on = true;  // bytes go out as they come, the screen not known
};

// A new shadow: nothing known of the caller's screen.
void ShadowReset(ScreenShadow& shadow);
// One byte of the door's stream; appends the bytes that must go out at once.
void ShadowFeed(ScreenShadow& shadow, uint8_t byte, std::string& out);
// Appends what brings the caller's screen and cursor to the literal stream's.
void ShadowFlush(ScreenShadow& shadow, std::string& out);

}  // namespace platform
