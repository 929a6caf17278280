// The bytes that bring the caller's screen from what he was sent to what
// the door drew: only the cells that differ, the shortest cursor moves
// (ESC[r;cH and its short forms, CR, BS, LF, ESC[nA/B/C/D, or unchanged
// cells written again), only the parts of a colour that change, and the
// blank end of a row erased with ESC[K where that is shorter. The changed
// rows are visited in the order that costs the fewest bytes, and so are the
// runs of changed cells within a row: every order of up to `RenderSearch`
// rows and runs; beyond, the rows top to bottom, the runs left to right or
// right to left. Line feeds go out only to column 1, so a host that makes
// each LF a CR LF changes nothing; past a glyph in column 80, where the
// terminals differ on the cursor, only a cursor position moves it. No I/O.
#pragma once

#include <string>

#include "platform/ansi_screen.h"

namespace platform {

// Where the caller's cursor stands when the bytes end.
enum class CursorEnd {
  kAsWanted,    // where the wanted screen has it
  kAnywhere,    // wherever the last change left it
  kBottomLeft,  // row 24, column 1: a line feed there scrolls
};

struct RenderSearch {
  int rows = 8;  // every order of up to this many changed rows
  int runs = 4;  // and of up to this many runs in a row
};

std::string RenderDiff(const AnsiScreen& sent, const AnsiScreen& wanted,
                       CursorEnd end = CursorEnd::kAsWanted, const RenderSearch& search = {});

// The colour change from `have` to `need` (kPenAny where it does not
// matter): only the parts that change, or a reset and what differs from it.
std::string AnsiPenBytes(const AnsiPen& have, const AnsiPen& need);

}  // namespace platform
