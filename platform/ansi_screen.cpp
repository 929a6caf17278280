#include "platform/ansi_screen.h"

#include <algorithm>

namespace platform {

namespace {

constexpr AnsiPen kResetPen = {0, kPenDefault, kPenDefault};

AnsiCell& At(AnsiScreen& screen, int row, int column) {
  return screen.rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

void Scroll(AnsiScreen& screen) {
  std::move(screen.rows.begin() + 1, screen.rows.end(), screen.rows.begin());
  screen.rows.back().fill(AnsiMakeCell(' ', screen.pen));
}

void PutGlyph(AnsiScreen& screen, uint8_t glyph) {
  if (!screen.cursor_known) return;
  if (screen.wrap_pending) {
    screen.wrap_pending = false;
    screen.column = 1;
    if (screen.row == kAnsiRows) {
      Scroll(screen);
    } else {
      ++screen.row;
    }
  }
  At(screen, screen.row, screen.column) = AnsiMakeCell(glyph, screen.pen);
  if (screen.column == kAnsiColumns) {
    screen.wrap_pending = true;
  } else {
    ++screen.column;
  }
}

// At the bottom row a line feed scrolls and keeps a pending wrap, as the
// VT-family terminals do.
void LineFeed(AnsiScreen& screen) {
  if (!screen.cursor_known) return;
  if (screen.row == kAnsiRows) {
    Scroll(screen);
    return;
  }
  ++screen.row;
  screen.wrap_pending = false;
}

void CarriageReturn(AnsiScreen& screen) {
  if (!screen.cursor_known || screen.column == 1) return;
  screen.column = 1;
  screen.wrap_pending = false;
}

void Backspace(AnsiScreen& screen) {
  if (!screen.cursor_known || screen.column == 1) return;
  --screen.column;
  screen.wrap_pending = false;
}

// Form feed: the BBS terminal clears the screen in the current background
// and homes the cursor.
void FormFeed(AnsiScreen& screen) {
  for (AnsiRow& row : screen.rows) row.fill(AnsiMakeCell(' ', screen.pen));
  screen.row = 1;
  screen.column = 1;
  screen.cursor_known = true;
  screen.wrap_pending = false;
}

void MoveTo(AnsiScreen& screen, int row, int column) {
  screen.row = std::clamp(row, 1, kAnsiRows);
  screen.column = std::clamp(column, 1, kAnsiColumns);
  screen.cursor_known = true;
  screen.wrap_pending = false;
}

void MoveBy(AnsiScreen& screen, int rows, int columns) {
  if (!screen.cursor_known) return;
  MoveTo(screen, screen.row + rows, screen.column + columns);
}

void EraseLineEnd(AnsiScreen& screen) {
  if (!screen.cursor_known) return;
  AnsiRow& row = screen.rows[static_cast<size_t>(screen.row - 1)];
  std::fill(row.begin() + (screen.column - 1), row.end(), AnsiMakeCell(' ', screen.pen));
}

// The colours both kinds of terminal take: reset, bold, foreground and
// background. False, and the pen as it was, for any other parameter. After
// an attribute the model does not follow, the pen is known again only from
// a reset on.
bool SetPen(AnsiScreen& screen, const AnsiUnit& unit) {
  AnsiPen result = unit.count == 0 ? kResetPen : screen.pen;
  bool reset = unit.count == 0;
  for (int index = 0; index < unit.count; ++index) {
    const int value = unit.parameters[static_cast<size_t>(index)];
    if (value <= 0) {
      result = kResetPen;
      reset = true;
    } else if (value == 1) {
      result.bold = 1;
    } else if (value >= 30 && value <= 37) {
      result.fg = static_cast<int8_t>(value - 30);
    } else if (value >= 40 && value <= 47) {
      result.bg = static_cast<int8_t>(value - 40);
    } else {
      return false;
    }
  }
  if (reset) screen.attribute_unknown = false;
  if (!screen.attribute_unknown) screen.pen = result;
  return true;
}

bool ApplySequence(AnsiScreen& screen, const AnsiUnit& unit) {
  const auto argument = [&](int index) {
    const int value = index < unit.count ? unit.parameters[static_cast<size_t>(index)] : 0;
    return value > 0 ? value : 1;
  };
  const char command = unit.final;
  if (command != 'm' && unit.count > (command == 'H' || command == 'f' ? 2 : 1)) return false;
  switch (command) {
    case 'H':
    case 'f':
      MoveTo(screen, argument(0), argument(1));
      return true;
    case 'A':
      MoveBy(screen, -argument(0), 0);
      return true;
    case 'B':
      MoveBy(screen, argument(0), 0);
      return true;
    case 'C':
      MoveBy(screen, 0, argument(0));
      return true;
    case 'D':
      MoveBy(screen, 0, -argument(0));
      return true;
    case 'K':
      if (unit.count == 1 && unit.parameters[0] > 0) return false;
      EraseLineEnd(screen);
      return true;
    case 'm':
      return SetPen(screen, unit);
    default:
      return false;
  }
}

void ApplyByte(AnsiScreen& screen, uint8_t byte) {
  switch (byte) {
    case 7:
      return;
    case 8:
      Backspace(screen);
      return;
    case 10:
      LineFeed(screen);
      return;
    case 12:
      FormFeed(screen);
      return;
    case 13:
      CarriageReturn(screen);
      return;
    default:
      PutGlyph(screen, byte);
  }
}

}  // namespace

bool AnsiPenKnown(const AnsiPen& pen) {
  return pen.bold >= 0 && pen.fg >= 0 && pen.bg >= 0;
}

AnsiCell AnsiMakeCell(uint8_t glyph, AnsiPen pen) {
  if (glyph == 0) glyph = ' ';  // the caller's terminal shows both as a blank
  if (glyph == ' ') pen.bold = pen.fg = kPenAny;
  if (pen.bold == kPenUnknown || pen.fg == kPenUnknown || pen.bg == kPenUnknown) return AnsiCell{};
  return AnsiCell{true, glyph, pen};
}

const AnsiCell& AnsiCellAt(const AnsiScreen& screen, int row, int column) {
  return screen.rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

void AnsiForget(AnsiScreen& screen) {
  for (AnsiRow& row : screen.rows) row.fill(AnsiCell{});
  screen.cursor_known = false;
  screen.wrap_pending = false;
  screen.pen = AnsiPen{};
}

bool AnsiApplyFollowed(AnsiScreen& screen, const AnsiUnit& unit) {
  switch (unit.kind) {
    case AnsiKind::kByte:
      ApplyByte(screen, unit.byte);
      return true;
    case AnsiKind::kSequence:
      return ApplySequence(screen, unit);
    case AnsiKind::kForeign:
      return false;
  }
  return false;
}

void AnsiApply(AnsiScreen& screen, const AnsiUnit& unit) {
  if (AnsiApplyFollowed(screen, unit)) return;
  AnsiForget(screen);
  // Reverse, blink, underline and the like stay on through the colours
  // that follow, until a reset.
  const std::string_view bytes = unit.bytes;
  if (bytes.size() > 2 && bytes[1] == '[' && bytes.back() == 'm') screen.attribute_unknown = true;
}

void AnsiApplyBytes(AnsiScreen& screen, std::string_view bytes) {
  AnsiParser parser;
  AnsiUnit unit;
  for (char byte : bytes) {
    if (AnsiFeed(parser, static_cast<uint8_t>(byte), unit)) AnsiApply(screen, unit);
  }
}

}  // namespace platform
