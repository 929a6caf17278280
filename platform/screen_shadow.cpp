#include "platform/screen_shadow.h"

#include <algorithm>
#include <optional>

namespace platform {

using namespace shadow;

namespace {

constexpr char kEsc = 27;
constexpr size_t kLongestSequence = 64;
constexpr int kMostParameters = 16;
constexpr Pen kResetPen = {0, kDefault, kDefault};

Cell& At(Screen& screen, int row, int column) {
  return screen.cells[static_cast<size_t>((row - 1) * kColumns + (column - 1))];
}
const Cell& At(const Screen& screen, int row, int column) {
  return screen.cells[static_cast<size_t>((row - 1) * kColumns + (column - 1))];
}

bool Known(const Pen& pen) {
  return pen.bold >= 0 && pen.fg >= 0 && pen.bg >= 0;
}

// A glyph in a pen; a blank shows only its background.
Cell MakeCell(uint8_t glyph, Pen pen) {
  if (glyph == 0) glyph = ' ';  // the caller's terminal shows both as a blank
  if (glyph == ' ') pen.bold = pen.fg = kAny;
  if (pen.bold == kUnknown || pen.fg == kUnknown || pen.bg == kUnknown) return Cell{};
  return Cell{true, glyph, pen};
}

void Put(Screen& screen, int row, int column, const Cell& cell) {
  Cell& held = At(screen, row, column);
  if (held == cell) return;
  held = cell;
  screen.touched[static_cast<size_t>(row - 1)] = true;
}

// Bytes the shadow does not follow may have done anything to the screen.
void Forget(Screen& screen) {
  screen.cells.fill(Cell{});
  screen.cursor_known = false;
  screen.wrap_pending = false;
  screen.pen = Pen{};
  screen.touched.fill(true);
}

void Scroll(Screen& screen) {
  std::copy(screen.cells.begin() + kColumns, screen.cells.end(), screen.cells.begin());
  std::fill(screen.cells.end() - kColumns, screen.cells.end(), MakeCell(' ', screen.pen));
  std::copy(screen.touched.begin() + 1, screen.touched.end(), screen.touched.begin());
  screen.touched.back() = true;
}

void PutGlyph(Screen& screen, uint8_t glyph) {
  if (!screen.cursor_known) return;
  if (screen.wrap_pending) {
    screen.wrap_pending = false;
    screen.column = 1;
    if (screen.row == kRows) {
      Scroll(screen);
    } else {
      ++screen.row;
    }
  }
  Put(screen, screen.row, screen.column, MakeCell(glyph, screen.pen));
  if (screen.column == kColumns) {
    screen.wrap_pending = true;
  } else {
    ++screen.column;
  }
}

// At the bottom row a line feed scrolls and keeps a pending wrap, as the
// VT-family terminals do.
void LineFeed(Screen& screen) {
  if (!screen.cursor_known) return;
  if (screen.row == kRows) {
    Scroll(screen);
    return;
  }
  ++screen.row;
  screen.wrap_pending = false;
}

void CarriageReturn(Screen& screen) {
  if (!screen.cursor_known || screen.column == 1) return;
  screen.column = 1;
  screen.wrap_pending = false;
}

void Backspace(Screen& screen) {
  if (!screen.cursor_known || screen.column == 1) return;
  --screen.column;
  screen.wrap_pending = false;
}

// Form feed: the BBS terminal clears the screen in the current background
// and homes the cursor.
void FormFeed(Screen& screen) {
  screen.cells.fill(MakeCell(' ', screen.pen));
  screen.touched.fill(true);
  screen.row = 1;
  screen.column = 1;
  screen.cursor_known = true;
  screen.wrap_pending = false;
}

void MoveTo(Screen& screen, int row, int column) {
  screen.row = std::clamp(row, 1, kRows);
  screen.column = std::clamp(column, 1, kColumns);
  screen.cursor_known = true;
  screen.wrap_pending = false;
}

void MoveBy(Screen& screen, int rows, int columns) {
  if (!screen.cursor_known) return;
  MoveTo(screen, screen.row + rows, screen.column + columns);
}

void EraseLineEnd(Screen& screen) {
  if (!screen.cursor_known) return;
  for (int column = screen.column; column <= kColumns; ++column) {
    Put(screen, screen.row, column, MakeCell(' ', screen.pen));
  }
}

// The colours both kinds of terminal take: reset, bold, foreground and
// background. False, and the pen as it was, for any other parameter. After
// an attribute the shadow does not follow, the pen is known again only from
// a reset on.
bool SetPen(Screen& screen, const int* parameters, int count) {
  Pen result = count == 0 ? kResetPen : screen.pen;
  bool reset = count == 0;
  for (int index = 0; index < count; ++index) {
    const int value = parameters[index];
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

// A control sequence ESC [ parameters final; false, and nothing changed, for
// one the shadow does not follow.
bool ApplySequence(Screen& screen, std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[') return false;
  int parameters[kMostParameters];
  int count = 0;
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (!body.empty()) {
    parameters[count++] = -1;  // -1: left out
    for (char byte : body) {
      if (byte == ';') {
        if (count == kMostParameters) return false;
        parameters[count++] = -1;
      } else if (byte >= '0' && byte <= '9') {
        int& value = parameters[count - 1];
        value = std::min(std::max(value, 0) * 10 + (byte - '0'), 9999);
      } else {
        return false;
      }
    }
  }
  const auto argument = [&](int index) {
    return index < count && parameters[index] > 0 ? parameters[index] : 1;
  };
  const char command = sequence.back();
  if (command != 'm' && count > (command == 'H' || command == 'f' ? 2 : 1)) return false;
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
      if (count == 1 && parameters[0] > 0) return false;
      EraseLineEnd(screen);
      return true;
    case 'm':
      return SetPen(screen, parameters, count);
    default:
      return false;
  }
}

// One byte or one whole escape sequence.
void ApplyUnit(Screen& screen, std::string_view unit) {
  if (unit.size() > 1 || unit[0] == kEsc) {
    if (ApplySequence(screen, unit)) return;
    Forget(screen);
    // Reverse, blink, underline and the like stay on through the colours
    // that follow, until a reset.
    if (unit.size() > 2 && unit[1] == '[' && unit.back() == 'm') screen.attribute_unknown = true;
    return;
  }
  switch (unit[0]) {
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
      PutGlyph(screen, static_cast<uint8_t>(unit[0]));
  }
}

bool SequenceComplete(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  if (sequence[1] != '[') return true;  // ESC and one byte
  const auto final = static_cast<uint8_t>(sequence.back());
  return (sequence.size() > 2 && final >= 0x40 && final <= 0x7E) ||
         sequence.size() >= kLongestSequence;
}

// Bytes the shadow itself sends: complete units of the forms it uses.
void ApplyOwnBytes(Screen& screen, std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start + 1;
    if (bytes[start] == kEsc) {
      while (end < bytes.size() && !SequenceComplete(bytes.substr(start, end - start))) ++end;
    }
    ApplyUnit(screen, bytes.substr(start, end - start));
    start = end;
  }
}

void Emit(ScreenShadow& shadow, std::string& out, std::string_view bytes) {
  out += bytes;
  ApplyOwnBytes(shadow.caller, bytes);
}

// ---- The shortest forms ----

std::string CursorPosition(int row, int column) {
  if (row == 1 && column == 1) return "\x1b[H";
  if (column == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A relative cursor move: ESC[nA up, B down, C right, D left; n left out
// for one.
std::string Relative(int count, char direction) {
  return "\x1b[" + (count == 1 ? std::string() : std::to_string(count)) + direction;
}

std::string Shorter(std::string a, std::string b) {
  return b.size() < a.size() ? b : a;
}

// From where the caller's cursor is to a cell: a cursor position, or a
// carriage return, backspaces, line feeds and relative moves. Some hosts make
// every line feed a CR LF, so a line feed goes out only to column 1, after
// the carriage return. Past a glyph in column 80 the terminals differ on
// where the cursor is, so only a cursor position serves.
std::string MoveBytes(const Screen& from, int row, int column) {
  std::string position = CursorPosition(row, column);
  if (!from.cursor_known || from.wrap_pending) return position;
  if (from.row == row && from.column == column) return "";
  std::string steps;
  if (column == 1 && from.column != 1) {
    steps = "\r";
  } else if (column < from.column) {
    const int left = from.column - column;
    steps = Shorter(std::string(static_cast<size_t>(left), '\b'), Relative(left, 'D'));
  } else if (column > from.column) {
    steps = Relative(column - from.column, 'C');
  }
  if (row > from.row) {
    const int down = row - from.row;
    steps += column == 1
                 ? Shorter(std::string(static_cast<size_t>(down), '\n'), Relative(down, 'B'))
                 : Relative(down, 'B');
  } else if (row < from.row) {
    steps += Relative(from.row - row, 'A');
  }
  return steps.size() < position.size() ? steps : position;
}

void AddParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

// The colour change from `have` to `need` (kAny where it does not matter):
// only the parts that change, or a reset and what differs from it.
std::string PenBytes(const Pen& have, const Pen& need) {
  std::string changes;
  bool without_reset = true;
  if (need.bold != kAny && need.bold != have.bold) {
    if (need.bold == 1) {
      AddParameter(changes, 1);
    } else {
      without_reset = false;  // bold goes off only with a reset
    }
  }
  if (need.bg != kAny && need.bg != have.bg) {
    if (need.bg == kDefault) {
      without_reset = false;  // the terminal's own colours come back with a reset only
    } else {
      AddParameter(changes, 40 + need.bg);
    }
  }
  if (need.fg != kAny && need.fg != have.fg) {
    if (need.fg == kDefault) {
      without_reset = false;
    } else {
      AddParameter(changes, 30 + need.fg);
    }
  }
  if (without_reset && changes.empty()) return "";
  std::string reset = "0";
  if (need.bold == 1) AddParameter(reset, 1);
  if (need.bg != kAny && need.bg != kDefault) AddParameter(reset, 40 + need.bg);
  if (need.fg != kAny && need.fg != kDefault) AddParameter(reset, 30 + need.fg);
  const std::string& chosen = without_reset && changes.size() <= reset.size() ? changes : reset;
  return "\x1b[" + chosen + "m";
}

Pen BackgroundOf(const Pen& pen) {
  return {kAny, kAny, pen.bg};
}

// ---- Rendering ----

// Cells from `column` to the end of the row all blank in one background.
bool BlankToEnd(const Screen& screen, int row, int column, int8_t* background) {
  const Cell& first = At(screen, row, column);
  if (!first.known || first.glyph != ' ') return false;
  for (int next = column + 1; next <= kColumns; ++next) {
    if (!(At(screen, row, next) == first)) return false;
  }
  *background = first.pen.bg;
  return true;
}

// Unchanged cells between the caller's cursor and `column`, written again
// as they are when that is shorter than a cursor move and needs no colour.
std::optional<std::string> GapBytes(const ScreenShadow& shadow, int row, int column) {
  const Screen& caller = shadow.caller;
  if (!caller.cursor_known || caller.wrap_pending || caller.row != row || caller.column > column) {
    return std::nullopt;
  }
  std::string gap;
  for (int next = caller.column; next < column; ++next) {
    const Cell& cell = At(shadow.literal, row, next);
    if (!cell.known || !(cell == At(caller, row, next)) ||
        !PenBytes(caller.pen, cell.pen).empty()) {
      return std::nullopt;
    }
    gap += static_cast<char>(cell.glyph);
  }
  return gap;
}

// To a cell on the caller's screen the shortest way: a cursor move, or the
// unchanged cells on the way written again.
std::string WayTo(const ScreenShadow& shadow, int row, int column) {
  const std::string move = MoveBytes(shadow.caller, row, column);
  const std::optional<std::string> gap = GapBytes(shadow, row, column);
  return gap && gap->size() < move.size() ? *gap : move;
}

void GoTo(ScreenShadow& shadow, int row, int column, std::string& out) {
  Emit(shadow, out, WayTo(shadow, row, column));
}

void DrawCell(ScreenShadow& shadow, int row, int column, std::string& out) {
  const Cell want = At(shadow.literal, row, column);
  const Screen& caller = shadow.caller;
  if (row == kRows && column == kColumns && want.glyph == ' ') {
    // A glyph in the last cell would scroll some terminals: erase it instead.
    Emit(shadow, out, MoveBytes(caller, row, column));
    Emit(shadow, out, PenBytes(caller.pen, want.pen));
    Emit(shadow, out, "\x1b[K");
    return;
  }
  const bool wraps_there = caller.cursor_known && caller.wrap_pending && caller.row < kRows &&
                           caller.row + 1 == row && column == 1;
  if (!wraps_there) GoTo(shadow, row, column, out);
  Emit(shadow, out, PenBytes(caller.pen, want.pen));
  Emit(shadow, out, std::string(1, static_cast<char>(want.glyph)));
}

void RenderRowFrom(ScreenShadow& shadow, int row, int column, bool may_erase, std::string& out) {
  for (; column <= kColumns; ++column) {
    const Cell& want = At(shadow.literal, row, column);
    if (!want.known || want == At(shadow.caller, row, column)) continue;
    int8_t background = 0;
    if (may_erase && BlankToEnd(shadow.literal, row, column, &background)) {
      may_erase = false;  // one choice per row: erase the rest, or draw it
      const Screen& caller = shadow.caller;
      const std::string erase =
          WayTo(shadow, row, column) + PenBytes(caller.pen, Pen{kAny, kAny, background}) + "\x1b[K";
      ScreenShadow trial = shadow;
      std::string drawn;
      RenderRowFrom(trial, row, column, false, drawn);
      if (erase.size() <= drawn.size()) {
        Emit(shadow, out, erase);
        return;
      }
    }
    DrawCell(shadow, row, column, out);
  }
}

void Render(ScreenShadow& shadow, std::string& out) {
  for (int row = 1; row <= kRows; ++row) {
    bool& touched = shadow.literal.touched[static_cast<size_t>(row - 1)];
    if (!touched) continue;
    RenderRowFrom(shadow, row, 1, true, out);
    touched = false;
  }
}

// The caller's cursor where the literal stream leaves it; a cursor waiting
// past column 80 is put there by writing that cell again.
void PlaceCursor(ScreenShadow& shadow, std::string& out) {
  const Screen& literal = shadow.literal;
  const Screen& caller = shadow.caller;
  if (!literal.cursor_known) return;
  if (!literal.wrap_pending) {
    GoTo(shadow, literal.row, literal.column, out);
    return;
  }
  if (caller.cursor_known && caller.wrap_pending && caller.row == literal.row) return;
  const Cell last = At(literal, literal.row, kColumns);
  Emit(shadow, out, MoveBytes(caller, literal.row, kColumns));
  if (!last.known) return;
  Emit(shadow, out, PenBytes(caller.pen, last.pen));
  Emit(shadow, out, std::string(1, static_cast<char>(last.glyph)));
}

// ---- Bytes that go out where the literal stream has them ----

void Bell(ScreenShadow& shadow, std::string& out) {
  Render(shadow, out);
  Emit(shadow, out, "\a");
}

// What was drawn before is cleared anyway: only the background must agree.
void ClearingFormFeed(ScreenShadow& shadow, std::string& out) {
  Emit(shadow, out, PenBytes(shadow.caller.pen, BackgroundOf(shadow.literal.pen)));
  Emit(shadow, out, "\f");
  FormFeed(shadow.literal);
  shadow.literal.touched.fill(false);
}

void ScrollingLineFeed(ScreenShadow& shadow, std::string& out) {
  Render(shadow, out);
  // From column 1, where a host's CR LF for it lands the same; the cursor
  // goes back to the literal stream's column at the flush.
  const Screen& caller = shadow.caller;
  if (!caller.cursor_known || caller.wrap_pending || caller.row != kRows || caller.column != 1) {
    Emit(shadow, out, MoveBytes(caller, kRows, 1));
  }
  Emit(shadow, out, PenBytes(caller.pen, BackgroundOf(shadow.literal.pen)));
  Emit(shadow, out, "\n");
  LineFeed(shadow.literal);
}

// A glyph after one in the last cell: the screen scrolls and it goes to the
// start of the new bottom row.
void WrappingGlyph(ScreenShadow& shadow, uint8_t glyph, std::string& out) {
  Render(shadow, out);
  const Screen& caller = shadow.caller;
  if (!caller.cursor_known || !caller.wrap_pending || caller.row != kRows) {
    PlaceCursor(shadow, out);
  }
  Emit(shadow, out, PenBytes(caller.pen, MakeCell(glyph, shadow.literal.pen).pen));
  Emit(shadow, out, std::string(1, static_cast<char>(glyph)));
  PutGlyph(shadow.literal, glyph);
}

// Bytes the shadow does not follow go out as they are, on a screen brought
// to the literal stream's state first.
void StartPassingOn(ScreenShadow& shadow, std::string_view unit, std::string& out) {
  Render(shadow, out);
  PlaceCursor(shadow, out);
  Emit(shadow, out, PenBytes(shadow.caller.pen, shadow.literal.pen));
  shadow.passing_on = true;
  out += unit;
  ApplyUnit(shadow.literal, unit);
  ApplyUnit(shadow.caller, unit);
}

void TakeUnit(ScreenShadow& shadow, std::string_view unit, bool sent, std::string& out) {
  Screen& literal = shadow.literal;
  if (sent) {
    // Passing on: both screens take the bytes as they are, until the screen
    // and the colours are known again.
    ApplyUnit(literal, unit);
    ApplyUnit(shadow.caller, unit);
    if (literal.cursor_known && Known(literal.pen)) {
      shadow.passing_on = false;
      literal.touched.fill(false);
    }
    return;
  }
  if (unit.size() > 1 || unit[0] == kEsc) {
    if (!ApplySequence(literal, unit)) StartPassingOn(shadow, unit, out);
    return;
  }
  const auto byte = static_cast<uint8_t>(unit[0]);
  if (byte == 7) {
    Bell(shadow, out);
  } else if (byte == 12) {
    ClearingFormFeed(shadow, out);
  } else if (byte == 10 && literal.row == kRows) {
    ScrollingLineFeed(shadow, out);
  } else if (byte != 8 && byte != 10 && byte != 13 && literal.wrap_pending &&
             literal.row == kRows) {
    WrappingGlyph(shadow, byte, out);
  } else {
    ApplyUnit(literal, unit);
  }
}

}  // namespace

void ShadowReset(ScreenShadow& shadow) {
  shadow = ScreenShadow{};
  Forget(shadow.literal);
  Forget(shadow.caller);
}

void ShadowFeed(ScreenShadow& shadow, uint8_t byte, std::string& out) {
  const char character = static_cast<char>(byte);
  if (character == kEsc && !shadow.sequence.empty()) {
    // An escape inside an escape sequence cuts it short.
    const std::string cut = std::move(shadow.sequence);
    shadow.sequence.clear();
    TakeUnit(shadow, cut, shadow.passing_on, out);
  }
  const bool sent = shadow.passing_on;
  if (sent) out += character;
  if (character == kEsc) {
    shadow.sequence.assign(1, kEsc);
    return;
  }
  if (shadow.sequence.empty()) {
    TakeUnit(shadow, std::string_view(&character, 1), sent, out);
    return;
  }
  shadow.sequence += character;
  if (!SequenceComplete(shadow.sequence)) return;
  const std::string unit = std::move(shadow.sequence);
  shadow.sequence.clear();
  TakeUnit(shadow, unit, sent, out);
}

void ShadowFlush(ScreenShadow& shadow, std::string& out) {
  if (shadow.passing_on) return;
  Render(shadow, out);
  PlaceCursor(shadow, out);
}

}  // namespace platform
