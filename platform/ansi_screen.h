// The caller's ANSI terminal as bytes make it: 80 columns by 24 rows, the
// door's whole window (row 25 of the sysop's console is his status line,
// which the caller never gets), each cell a code page 437 glyph in its
// colours; the cursor with its deferred wrap at column 80, the colours set.
// A line end or a wrap on row 24 scrolls. It follows what the door and the
// screen shadow send: the glyphs, BEL, BS, LF, FF (clear in the current
// background, home), CR, ESC[r;cH, ESC[nA/B/C/D, ESC[K and ESC[...m with 0,
// 1, 30 to 37 and 40 to 47. Anything else leaves the screen unknown.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ansi_parser.h"

namespace platform {

constexpr int kAnsiRows = 24;
constexpr int kAnsiColumns = 80;
constexpr int8_t kPenUnknown = -1;  // not told by the bytes so far
constexpr int8_t kPenAny = -2;      // does not show: the foreground of a blank
constexpr int8_t kPenDefault = 8;   // the terminal's own colour, after a reset

// Bold 0 or 1; colours 0 to 7 (ANSI order), or kPenDefault.
struct AnsiPen {
  int8_t bold = kPenUnknown;
  int8_t fg = kPenUnknown;
  int8_t bg = kPenUnknown;
  bool operator==(const AnsiPen&) const = default;
};

// An unknown cell holds whatever the caller's screen showed before, or what
// bytes the model could not follow made of it.
struct AnsiCell {
  bool known = false;
  uint8_t glyph = 0;
  AnsiPen pen;
  bool operator==(const AnsiCell&) const = default;
};

using AnsiRow = std::array<AnsiCell, kAnsiColumns>;

struct AnsiScreen {
  std::array<AnsiRow, kAnsiRows> rows{};
  int row = 1;  // both counted from 1
  int column = 1;
  bool wrap_pending = false;  // a glyph went into column 80; the next one wraps
  bool cursor_known = false;
  AnsiPen pen;
  // An attribute the model does not follow (reverse, blink) may be on: the
  // pen is not known until a colour reset.
  bool attribute_unknown = false;
};

bool AnsiPenKnown(const AnsiPen& pen);
// A glyph in a pen; a blank shows only its background.
AnsiCell AnsiMakeCell(uint8_t glyph, AnsiPen pen);
const AnsiCell& AnsiCellAt(const AnsiScreen& screen, int row, int column);

// Nothing known.
void AnsiForget(AnsiScreen& screen);
// One unit the model follows; false, and the screen as it was, for any other.
bool AnsiApplyFollowed(AnsiScreen& screen, const AnsiUnit& unit);
// Any unit: one the model does not follow leaves the screen unknown.
void AnsiApply(AnsiScreen& screen, const AnsiUnit& unit);
// Complete units, as the screen shadow sends them.
void AnsiApplyBytes(AnsiScreen& screen, std::string_view bytes);

}  // namespace platform
