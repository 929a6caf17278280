#include "platform/render_diff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

// The caller's cursor and colours as the bytes so far leave them.
struct Pointer {
  bool known = false;
  bool wrap_pending = false;
  int row = 0;  // 0 while unknown
  int column = 0;
  AnsiPen pen;
  bool operator==(const Pointer&) const = default;
};

Pointer PointerOf(const AnsiScreen& screen) {
  Pointer pointer;
  pointer.pen = screen.pen;
  if (screen.cursor_known) {
    pointer.known = true;
    pointer.wrap_pending = screen.wrap_pending;
    pointer.row = screen.row;
    pointer.column = screen.column;
  }
  return pointer;
}

void PlaceAt(Pointer& pointer, int row, int column) {
  pointer.known = true;
  pointer.wrap_pending = false;
  pointer.row = row;
  pointer.column = column;
}

// After a glyph at `column` of `row`.
void Advance(Pointer& pointer, int row, int column) {
  PlaceAt(pointer, row, column);
  if (column == kAnsiColumns) {
    pointer.wrap_pending = true;
  } else {
    ++pointer.column;
  }
}

// Where the bytes go: counted only while the orders are tried, written
// once one is chosen.
struct Sink {
  std::string* text = nullptr;
  size_t size = 0;
  void Add(std::string_view bytes) {
    size += bytes.size();
    if (text != nullptr) text->append(bytes);
  }
  void Add(uint8_t glyph) {
    ++size;
    if (text != nullptr) text->push_back(static_cast<char>(glyph));
  }
};

// A cursor move or a colour change, built in place.
struct Code {
  std::array<char, 16> bytes{};
  size_t size = 0;
  void Add(char byte) { bytes[size++] = byte; }
  void Add(std::string_view text) {
    for (char byte : text) Add(byte);
  }
  void AddNumber(int value) {
    if (value >= 10) AddNumber(value / 10);
    Add(static_cast<char>('0' + value % 10));
  }
  void Repeat(char byte, int count) {
    for (int index = 0; index < count; ++index) Add(byte);
  }
  std::string_view View() const { return {bytes.data(), size}; }
};

// ---- The shortest forms ----

Code CursorPosition(int row, int column) {
  Code code;
  code.Add("\x1b[");
  if (row != 1 || column != 1) code.AddNumber(row);
  if (column != 1) {
    code.Add(';');
    code.AddNumber(column);
  }
  code.Add('H');
  return code;
}

// A relative cursor move: ESC[nA up, B down, C right, D left; n left out
// for one.
void AddRelative(Code& code, int count, char direction) {
  code.Add("\x1b[");
  if (count != 1) code.AddNumber(count);
  code.Add(direction);
}

// Up to four backspaces or line feeds are shorter than their ESC[nD or ESC[nB.
constexpr int kMostRepeated = 4;

// From the caller's cursor to a cell: a cursor position, or a carriage
// return, backspaces, line feeds and relative moves. Some hosts make every
// line feed a CR LF, so a line feed goes out only to column 1, after the
// carriage return. Past a glyph in column 80 the terminals differ on where
// the cursor is, so only a cursor position serves.
Code MoveBytes(const Pointer& from, int row, int column) {
  if (!from.known || from.wrap_pending) return CursorPosition(row, column);
  if (from.row == row && from.column == column) return Code{};
  Code steps;
  if (column == 1 && from.column != 1) {
    steps.Add('\r');
  } else if (column < from.column) {
    const int left = from.column - column;
    if (left <= kMostRepeated) {
      steps.Repeat('\b', left);
    } else {
      AddRelative(steps, left, 'D');
    }
  } else if (column > from.column) {
    AddRelative(steps, column - from.column, 'C');
  }
  if (row > from.row) {
    const int down = row - from.row;
    if (column == 1 && down <= kMostRepeated) {
      steps.Repeat('\n', down);
    } else {
      AddRelative(steps, down, 'B');
    }
  } else if (row < from.row) {
    AddRelative(steps, from.row - row, 'A');
  }
  const auto digits = [](int value) { return value >= 10 ? size_t{2} : size_t{1}; };
  const size_t position = row == 1 && column == 1 ? 3
                          : column == 1           ? 3 + digits(row)
                                                  : 4 + digits(row) + digits(column);
  return steps.size < position ? steps : CursorPosition(row, column);
}

struct PenChange {
  Code bytes;
  AnsiPen after;
};

void AddParameter(Code& parameters, int value) {
  if (parameters.size > 0) parameters.Add(';');
  parameters.AddNumber(value);
}

// The pen draws a cell that needs `need` as it is.
bool PenServes(const AnsiPen& have, const AnsiPen& need) {
  const auto serves = [](int8_t held, int8_t wanted) {
    return wanted == kPenAny || wanted == held;
  };
  return serves(have.bold, need.bold) && serves(have.fg, need.fg) && serves(have.bg, need.bg);
}

PenChange ChangePen(const AnsiPen& have, const AnsiPen& need) {
  if (PenServes(have, need)) return {Code{}, have};
  Code changes;
  AnsiPen changed = have;
  bool without_reset = true;
  if (need.bold != kPenAny && need.bold != have.bold) {
    if (need.bold == 1) {
      AddParameter(changes, 1);
      changed.bold = 1;
    } else {
      without_reset = false;  // bold goes off only with a reset
    }
  }
  if (need.bg != kPenAny && need.bg != have.bg) {
    if (need.bg == kPenDefault) {
      without_reset = false;  // the terminal's own colours come back with a reset only
    } else {
      AddParameter(changes, 40 + need.bg);
      changed.bg = need.bg;
    }
  }
  if (need.fg != kPenAny && need.fg != have.fg) {
    if (need.fg == kPenDefault) {
      without_reset = false;
    } else {
      AddParameter(changes, 30 + need.fg);
      changed.fg = need.fg;
    }
  }
  if (without_reset && changes.size == 0) return {Code{}, have};
  Code reset;
  reset.Add('0');
  AnsiPen from_reset = {0, kPenDefault, kPenDefault};
  if (need.bold == 1) {
    AddParameter(reset, 1);
    from_reset.bold = 1;
  }
  if (need.bg != kPenAny && need.bg != kPenDefault) {
    AddParameter(reset, 40 + need.bg);
    from_reset.bg = need.bg;
  }
  if (need.fg != kPenAny && need.fg != kPenDefault) {
    AddParameter(reset, 30 + need.fg);
    from_reset.fg = need.fg;
  }
  const bool changes_serve = without_reset && changes.size <= reset.size;
  PenChange change{Code{}, changes_serve ? changed : from_reset};
  change.bytes.Add("\x1b[");
  change.bytes.Add((changes_serve ? changes : reset).View());
  change.bytes.Add('m');
  return change;
}

void SetPen(Pointer& pointer, const AnsiPen& need, Sink& out) {
  if (PenServes(pointer.pen, need)) return;
  const PenChange change = ChangePen(pointer.pen, need);
  out.Add(change.bytes.View());
  pointer.pen = change.after;
}

// ---- One row ----

// A run of changed cells drawn from `first` to `last`, or the row erased
// from `first` to its end.
struct Piece {
  int first = 0;
  int last = 0;
  bool erase = false;
};

struct RowChanges {
  int row = 0;
  std::vector<Piece> runs;
  int erase_from = 0;  // 0: the row does not end in changed blanks of one background
};

bool Changed(const AnsiCell& want, const AnsiCell& sent) {
  return want.known && !(want == sent);
}

// A cell is its five bytes and nothing else, so rows compare as memory.
static_assert(std::has_unique_object_representations_v<AnsiCell>);

bool SameRow(const AnsiRow& one, const AnsiRow& other) {
  return std::memcmp(one.data(), other.data(), sizeof(AnsiRow)) == 0;
}

RowChanges ChangesOf(const AnsiScreen& sent, const AnsiScreen& wanted, int row) {
  const AnsiRow& have = sent.rows[static_cast<size_t>(row - 1)];
  const AnsiRow& want = wanted.rows[static_cast<size_t>(row - 1)];
  RowChanges changes;
  changes.row = row;
  if (SameRow(have, want)) return changes;
  for (int column = 1; column <= kAnsiColumns; ++column) {
    const size_t index = static_cast<size_t>(column - 1);
    if (!Changed(want[index], have[index])) continue;
    if (!changes.runs.empty() && changes.runs.back().last == column - 1) {
      changes.runs.back().last = column;
    } else {
      changes.runs.push_back({column, column, false});
    }
  }
  if (changes.runs.empty()) return changes;
  // The first changed cell from which the row is blank in one background.
  int blank_from = kAnsiColumns + 1;
  const AnsiCell& end = want.back();
  if (end.known && end.glyph == ' ') {
    while (blank_from > 1 && want[static_cast<size_t>(blank_from - 2)] == end) --blank_from;
  }
  for (const Piece& run : changes.runs) {
    if (run.last >= blank_from) {
      changes.erase_from = std::max(run.first, blank_from);
      break;
    }
  }
  return changes;
}

// Whether the cells between the caller's cursor and `column` can be written
// again on the way: they stand on the caller's screen as wanted, need no
// colour, and are fewer than `shorter_than`.
bool GapFits(const Pointer& pointer, const AnsiRow& caller, const AnsiRow& want, int row,
             int column, size_t shorter_than) {
  if (!pointer.known || pointer.wrap_pending || pointer.row != row || pointer.column > column ||
      static_cast<size_t>(column - pointer.column) >= shorter_than) {
    return false;
  }
  for (int next = pointer.column; next < column; ++next) {
    const AnsiCell& cell = want[static_cast<size_t>(next - 1)];
    if (!cell.known || !(cell == caller[static_cast<size_t>(next - 1)]) ||
        !PenServes(pointer.pen, cell.pen)) {
      return false;
    }
  }
  return true;
}

// To a cell the shortest way: a cursor move, or the cells on the way
// written again.
void GoTo(Pointer& pointer, const AnsiRow& caller, const AnsiRow& want, int row, int column,
          Sink& out) {
  const Code move = MoveBytes(pointer, row, column);
  if (move.size == 0) return;
  if (GapFits(pointer, caller, want, row, column, move.size)) {
    for (int next = pointer.column; next < column; ++next) {
      out.Add(want[static_cast<size_t>(next - 1)].glyph);
    }
  } else {
    out.Add(move.View());
  }
  PlaceAt(pointer, row, column);
}

bool LastCellBlank(int row, int column, const AnsiCell& cell) {
  return row == kAnsiRows && column == kAnsiColumns && cell.glyph == ' ';
}

// To the cell a glyph goes into. From there on, what a row's drawing costs
// no longer depends on how the cursor came.
void EnterCell(Pointer& pointer, const AnsiRow& caller, const AnsiRow& want, int row, int column,
               Sink& out) {
  if (pointer.known && !pointer.wrap_pending && pointer.row == row && pointer.column == column) {
    return;
  }
  if (LastCellBlank(row, column, want[static_cast<size_t>(column - 1)])) {
    out.Add(MoveBytes(pointer, row, column).View());
    PlaceAt(pointer, row, column);
    return;
  }
  const bool wraps_there = pointer.known && pointer.wrap_pending && pointer.row < kAnsiRows &&
                           pointer.row + 1 == row && column == 1;
  if (wraps_there) {
    PlaceAt(pointer, row, column);  // the glyph's own wrap takes it there
    return;
  }
  GoTo(pointer, caller, want, row, column, out);
}

void DrawCell(Pointer& pointer, AnsiRow& caller, const AnsiRow& want, int row, int column,
              Sink& out) {
  const AnsiCell& cell = want[static_cast<size_t>(column - 1)];
  EnterCell(pointer, caller, want, row, column, out);
  SetPen(pointer, cell.pen, out);
  if (LastCellBlank(row, column, cell)) {
    // A glyph in the last cell would scroll some terminals: erase it instead.
    out.Add("\x1b[K");
    caller.back() = cell;
    return;
  }
  out.Add(cell.glyph);
  caller[static_cast<size_t>(column - 1)] = cell;
  Advance(pointer, row, column);
}

void EnterPiece(Pointer& pointer, const AnsiRow& caller, const AnsiRow& want, int row,
                const Piece& piece, Sink& out) {
  if (piece.erase) {
    GoTo(pointer, caller, want, row, piece.first, out);
  } else {
    EnterCell(pointer, caller, want, row, piece.first, out);
  }
}

// A glyph that is not a blank leaves the colours its own, whatever they were.
bool PenFull(const AnsiPen& pen) {
  return pen.bold != kPenAny && pen.fg != kPenAny && pen.bg != kPenAny;
}

constexpr size_t kNoGlyph = SIZE_MAX;

// Draws the pieces in `order`. Returns what `out` had counted once the
// first glyph that is not a blank was drawn (kNoGlyph for none); with
// `until_glyph`, it stops there.
size_t DrawRow(const AnsiScreen& sent, const AnsiScreen& wanted, int row,
               std::span<const Piece> order, Pointer& pointer, Sink& out,
               bool until_glyph = false) {
  AnsiRow caller = sent.rows[static_cast<size_t>(row - 1)];
  const AnsiRow& want = wanted.rows[static_cast<size_t>(row - 1)];
  size_t at_glyph = kNoGlyph;
  for (const Piece& piece : order) {
    if (!piece.erase) {
      for (int column = piece.first; column <= piece.last; ++column) {
        DrawCell(pointer, caller, want, row, column, out);
        if (at_glyph == kNoGlyph && PenFull(want[static_cast<size_t>(column - 1)].pen)) {
          at_glyph = out.size;
          if (until_glyph) return at_glyph;
        }
      }
      continue;
    }
    const AnsiCell& blank = want[static_cast<size_t>(piece.first - 1)];
    GoTo(pointer, caller, want, row, piece.first, out);
    SetPen(pointer, AnsiPen{kPenAny, kPenAny, blank.pen.bg}, out);
    out.Add("\x1b[K");
    std::fill(caller.begin() + (piece.first - 1), caller.end(), blank);
  }
  return at_glyph;
}

// ---- The places and colours the cursor is met in ----

// The cursor and colours as one number.
uint64_t KeyOf(const Pointer& pointer) {
  const auto part = [](int8_t value) { return static_cast<uint64_t>(value + 2); };
  return static_cast<uint64_t>(pointer.known) << 39 |
         static_cast<uint64_t>(pointer.wrap_pending) << 38 |
         static_cast<uint64_t>(pointer.row) << 30 | static_cast<uint64_t>(pointer.column) << 20 |
         part(pointer.pen.bold) << 8 | part(pointer.pen.fg) << 4 | part(pointer.pen.bg);
}

// Each cursor met gets a number, so that the search compares numbers.
struct Pointers {
  std::vector<uint64_t> keys;
  std::vector<Pointer> met;
  int IdOf(const Pointer& pointer) {
    const uint64_t key = KeyOf(pointer);
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at != keys.end()) return static_cast<int>(at - keys.begin());
    keys.push_back(key);
    met.push_back(pointer);
    return static_cast<int>(met.size()) - 1;
  }
};

// ---- A row's ways ----

// The orders of a row's pieces: drawn all, or its blank end erased; every
// order of up to `most_runs` pieces, else left to right and right to left.
// From an order's first glyph that is not a blank on, its bytes and where it
// leaves the cursor are the same whatever cursor it started from: they are
// worked out once.
struct RowOrder {
  size_t begin = 0;  // its pieces in RowOrders::pieces
  size_t size = 0;
  bool glyph = false;      // it draws a glyph that is not a blank
  size_t after_glyph = 0;  // the bytes after that glyph
  int exit = 0;            // where it leaves the cursor, when it draws one
};

struct RowOrders {
  std::vector<Piece> pieces;
  std::vector<RowOrder> orders;  // in the order they are tried
  std::span<const Piece> PiecesOf(const RowOrder& order) const {
    return std::span<const Piece>(pieces).subspan(order.begin, order.size);
  }
};

RowOrders OrdersOf(const AnsiScreen& sent, const AnsiScreen& wanted, const RowChanges& changes,
                   int most_runs, const AnsiPen& pen, Pointers& pointers) {
  std::vector<std::vector<Piece>> variants = {changes.runs};
  if (changes.erase_from != 0) {
    std::vector<Piece> erased;
    for (Piece run : changes.runs) {
      if (run.first >= changes.erase_from) break;
      run.last = std::min(run.last, changes.erase_from - 1);
      erased.push_back(run);
    }
    erased.push_back({changes.erase_from, kAnsiColumns, true});
    variants.push_back(std::move(erased));
  }
  RowOrders orders;
  const auto add = [&](const std::vector<Piece>& order) {
    orders.orders.push_back({orders.pieces.size(), order.size()});
    orders.pieces.insert(orders.pieces.end(), order.begin(), order.end());
  };
  for (const std::vector<Piece>& pieces : variants) {
    if (static_cast<int>(pieces.size()) > most_runs) {
      add(pieces);
      add(std::vector<Piece>(pieces.rbegin(), pieces.rend()));
      continue;
    }
    std::vector<int> indices(pieces.size());
    std::iota(indices.begin(), indices.end(), 0);
    std::vector<Piece> order;
    do {
      order.clear();
      for (int index : indices) order.push_back(pieces[static_cast<size_t>(index)]);
      add(order);
    } while (std::next_permutation(indices.begin(), indices.end()));
  }
  for (RowOrder& order : orders.orders) {
    const std::span<const Piece> pieces = orders.PiecesOf(order);
    Pointer pointer;
    pointer.pen = pen;
    PlaceAt(pointer, changes.row, pieces.front().first);
    Sink counted;
    const size_t at_glyph = DrawRow(sent, wanted, changes.row, pieces, pointer, counted);
    order.glyph = at_glyph != kNoGlyph;
    if (order.glyph) {
      order.after_glyph = counted.size - at_glyph;
      order.exit = pointers.IdOf(pointer);
    }
  }
  return orders;
}

// The orders drawn from the first cell of the first piece, in the colours
// the cursor brings: the cheapest kept for each first piece and each place
// the row ends in. Every cursor that brings those colours then only adds
// its way to that first cell.
struct RowWay {
  Piece first;
  int exit = 0;      // where the row leaves the cursor
  size_t cost = 0;   // from the first cell on
  size_t tried = 0;  // its place among the orders: the earlier wins a tie
  std::span<const Piece> order;
};

struct RowPlan {
  size_t row_index = 0;
  AnsiPen pen;
  std::vector<int> exits;  // in the order the orders first end there
  std::vector<RowWay> ways;
};

RowPlan PlanRow(const AnsiScreen& sent, const AnsiScreen& wanted, const RowChanges& changes,
                const RowOrders& orders, size_t row_index, const AnsiPen& pen, Pointers& pointers) {
  RowPlan plan{row_index, pen, {}, {}};
  for (size_t tried = 0; tried < orders.orders.size(); ++tried) {
    const RowOrder& order = orders.orders[tried];
    const std::span<const Piece> pieces = orders.PiecesOf(order);
    const Piece& first = pieces.front();
    Pointer pointer;
    pointer.pen = pen;
    PlaceAt(pointer, changes.row, first.first);
    Sink counted;
    DrawRow(sent, wanted, changes.row, pieces, pointer, counted, order.glyph);
    const size_t cost = order.glyph ? counted.size + order.after_glyph : counted.size;
    const int exit = order.glyph ? order.exit : pointers.IdOf(pointer);
    if (std::find(plan.exits.begin(), plan.exits.end(), exit) == plan.exits.end()) {
      plan.exits.push_back(exit);
    }
    bool held_already = false;
    for (RowWay& held : plan.ways) {
      if (held.exit == exit && held.first.first == first.first && held.first.erase == first.erase) {
        if (cost < held.cost) held = {first, exit, cost, tried, pieces};
        held_already = true;
        break;
      }
    }
    if (!held_already) plan.ways.push_back({first, exit, cost, tried, pieces});
  }
  return plan;
}

// The cheapest way to draw the row from one cursor for each place it can
// end in, over the orders of its pieces: drawn all, or its blank end erased.
struct RowOption {
  size_t cost = 0;
  int exit = 0;
  int row = 0;
  const RowWay* way = nullptr;
};

// Appends the row's options from `entry`, one for each place it can end in.
void AddRowOptions(const AnsiScreen& sent, const AnsiScreen& wanted, const RowChanges& changes,
                   const RowPlan& plan, const Pointer& entry, std::vector<size_t>& entering,
                   std::vector<RowOption>& options) {
  const AnsiRow& caller = sent.rows[static_cast<size_t>(changes.row - 1)];
  const AnsiRow& want = wanted.rows[static_cast<size_t>(changes.row - 1)];
  entering.resize(plan.ways.size());
  for (size_t index = 0; index < plan.ways.size(); ++index) {
    Pointer pointer = entry;
    Sink counted;
    EnterPiece(pointer, caller, want, changes.row, plan.ways[index].first, counted);
    entering[index] = counted.size;
  }
  for (int exit : plan.exits) {
    RowOption best;
    for (size_t index = 0; index < plan.ways.size(); ++index) {
      const RowWay& way = plan.ways[index];
      if (way.exit != exit) continue;
      const size_t cost = entering[index] + way.cost;
      if (best.way == nullptr || cost < best.cost ||
          (cost == best.cost && way.tried < best.way->tried)) {
        best = {cost, exit, changes.row, &way};
      }
    }
    options.push_back(best);
  }
}

// ---- The end ----

void Finish(const AnsiScreen& wanted, CursorEnd end, Pointer& pointer, Sink& out) {
  if (end == CursorEnd::kAnywhere) return;
  if (end == CursorEnd::kBottomLeft) {
    out.Add(MoveBytes(pointer, kAnsiRows, 1).View());
    PlaceAt(pointer, kAnsiRows, 1);
    return;
  }
  if (!wanted.cursor_known) return;
  // Every cell the wanted screen knows now stands on the caller's.
  const AnsiRow& row = wanted.rows[static_cast<size_t>(wanted.row - 1)];
  if (!wanted.wrap_pending) {
    GoTo(pointer, row, row, wanted.row, wanted.column, out);
    return;
  }
  // A cursor waiting past column 80 is put there by writing that cell again.
  if (pointer.known && pointer.wrap_pending && pointer.row == wanted.row) return;
  out.Add(MoveBytes(pointer, wanted.row, kAnsiColumns).View());
  PlaceAt(pointer, wanted.row, kAnsiColumns);
  const AnsiCell& last = row.back();
  if (!last.known) return;
  SetPen(pointer, last.pen, out);
  out.Add(last.glyph);
  Advance(pointer, wanted.row, kAnsiColumns);
}

size_t FinishCost(const AnsiScreen& wanted, CursorEnd end, Pointer pointer) {
  Sink counted;
  Finish(wanted, end, pointer, counted);
  return counted.size;
}

// ---- The order of the rows ----

// One way to have drawn some of the rows: the cost so far, and how it came.
struct Step {
  int pointer = 0;
  int previous = -1;  // the step before, -1 for the start
  size_t cost = 0;
  size_t option = 0;  // the row option it took
};

// The row options from one cursor, in `Search::options`.
struct OptionSpan {
  size_t begin = 0;
  size_t end = 0;
};

struct Search {
  const AnsiScreen& sent;
  const AnsiScreen& wanted;
  std::vector<RowChanges> rows;
  int most_runs;
  Pointers pointers;
  // The layers one after another: the ways to have drawn one set of rows,
  // the cheapest kept for each place the last one ended in.
  std::vector<Step> steps;
  std::vector<int> held;  // by pointer id: its step in the layer being made, or -1
  // Plans by row and entry colours (the row options point into their ways,
  // which stay where they are when a plan moves); row options by entry
  // cursor and row.
  std::vector<RowPlan> plans;
  std::vector<RowOrders> orders;  // by row index, made when first needed
  std::vector<int> spans_index;   // pointer id * rows + row index, -1 until needed
  std::vector<OptionSpan> spans;
  std::vector<RowOption> options;
  std::vector<size_t> entering;
};

const RowPlan& PlanFor(Search& search, size_t row_index, const AnsiPen& pen) {
  for (const RowPlan& plan : search.plans) {
    if (plan.row_index == row_index && plan.pen == pen) return plan;
  }
  RowOrders& orders = search.orders[row_index];
  if (orders.orders.empty()) {
    orders = OrdersOf(search.sent, search.wanted, search.rows[row_index], search.most_runs, pen,
                      search.pointers);
  }
  search.plans.push_back(PlanRow(search.sent, search.wanted, search.rows[row_index], orders,
                                 row_index, pen, search.pointers));
  return search.plans.back();
}

OptionSpan OptionsFor(Search& search, size_t row_index, int entry) {
  const size_t at = static_cast<size_t>(entry) * search.rows.size() + row_index;
  if (search.spans_index.size() <= at) {
    search.spans_index.resize(search.pointers.met.size() * search.rows.size(), -1);
  }
  if (search.spans_index[at] < 0) {
    const Pointer pointer = search.pointers.met[static_cast<size_t>(entry)];
    const RowPlan& plan = PlanFor(search, row_index, pointer.pen);
    OptionSpan span{search.options.size(), 0};
    AddRowOptions(search.sent, search.wanted, search.rows[row_index], plan, pointer,
                  search.entering, search.options);
    span.end = search.options.size();
    search.spans_index[at] = static_cast<int>(search.spans.size());
    search.spans.push_back(span);
  }
  return search.spans[static_cast<size_t>(search.spans_index[at])];
}

// Into the layer being made, from the steps `from` to `to` of an earlier
// one, every way on through row `row_index`.
void StepThrough(Search& search, size_t from, size_t to, size_t row_index) {
  for (size_t index = from; index < to; ++index) {
    const int pointer = search.steps[index].pointer;
    const size_t cost = search.steps[index].cost;
    const OptionSpan span = OptionsFor(search, row_index, pointer);
    if (search.held.size() < search.pointers.met.size()) {
      search.held.resize(search.pointers.met.size(), -1);
    }
    for (size_t option = span.begin; option < span.end; ++option) {
      const RowOption& way = search.options[option];
      const Step step{way.exit, static_cast<int>(index), cost + way.cost, option};
      int& held = search.held[static_cast<size_t>(way.exit)];
      if (held < 0) {
        held = static_cast<int>(search.steps.size());
        search.steps.push_back(step);
      } else if (step.cost < search.steps[static_cast<size_t>(held)].cost) {
        search.steps[static_cast<size_t>(held)] = step;
      }
    }
  }
}

// The layer just made is done: the next starts empty.
void CloseLayer(Search& search, size_t from) {
  for (size_t index = from; index < search.steps.size(); ++index) {
    search.held[static_cast<size_t>(search.steps[index].pointer)] = -1;
  }
}

// The cheapest way through the changed rows, the end's bytes counted: the
// option taken in each row, in the order they are drawn.
std::vector<const RowOption*> CheapestRows(Search& search, CursorEnd end, int most_rows) {
  const size_t count = search.rows.size();
  search.orders.resize(count);
  search.steps.push_back(Step{search.pointers.IdOf(PointerOf(search.sent))});
  size_t last_layer = 0;
  if (static_cast<int>(count) <= most_rows) {
    // Every order: a layer for each set of rows drawn, in the order of their
    // numbers, so that a set's layer comes after those it grows from. Its
    // ways arrive as they would if each smaller set's were carried forward
    // in turn: from the set without its highest row first.
    const size_t sets = size_t{1} << count;
    std::vector<size_t> layer_start(sets + 1, 0);
    layer_start[1] = 1;
    for (size_t drawn = 1; drawn < sets; ++drawn) {
      layer_start[drawn] = search.steps.size();
      for (size_t row_index = count; row_index-- > 0;) {
        if ((drawn >> row_index & 1) == 0) continue;
        const size_t before = drawn & ~(size_t{1} << row_index);
        StepThrough(search, layer_start[before], layer_start[before + 1], row_index);
      }
      layer_start[drawn + 1] = search.steps.size();
      CloseLayer(search, layer_start[drawn]);
    }
    last_layer = layer_start[sets - 1];
  } else {
    for (size_t row_index = 0; row_index < count; ++row_index) {
      const size_t from = last_layer;
      last_layer = search.steps.size();
      StepThrough(search, from, last_layer, row_index);
      CloseLayer(search, last_layer);
    }
  }
  int best = -1;
  size_t best_cost = 0;
  for (size_t index = last_layer; index < search.steps.size(); ++index) {
    const Step& step = search.steps[index];
    const size_t cost =
        step.cost +
        FinishCost(search.wanted, end, search.pointers.met[static_cast<size_t>(step.pointer)]);
    if (best < 0 || cost < best_cost) {
      best = static_cast<int>(index);
      best_cost = cost;
    }
  }
  std::vector<const RowOption*> path;
  for (int index = best; search.steps[static_cast<size_t>(index)].previous >= 0;
       index = search.steps[static_cast<size_t>(index)].previous) {
    const Step& step = search.steps[static_cast<size_t>(index)];
    path.push_back(&search.options[step.option]);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

std::string AnsiPenBytes(const AnsiPen& have, const AnsiPen& need) {
  return std::string(ChangePen(have, need).bytes.View());
}

std::string RenderDiff(const AnsiScreen& sent, const AnsiScreen& wanted, CursorEnd end,
                       const RenderSearch& limits) {
  Search search{sent, wanted, {}, limits.runs, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  for (int row = 1; row <= kAnsiRows; ++row) {
    RowChanges changes = ChangesOf(sent, wanted, row);
    if (!changes.runs.empty()) search.rows.push_back(std::move(changes));
  }
  std::vector<const RowOption*> path;
  if (!search.rows.empty()) path = CheapestRows(search, end, limits.rows);
  std::string bytes;
  Sink out{&bytes};
  Pointer pointer = PointerOf(sent);
  for (const RowOption* way : path) DrawRow(sent, wanted, way->row, way->way->order, pointer, out);
  Finish(wanted, end, pointer, out);
  return bytes;
}

}  // namespace platform
