#include "platform/render_diff.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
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

// A changed row; its runs, left to right, in a list of all the rows' runs.
struct RowChanges {
  int row = 0;
  size_t runs_begin = 0;
  size_t runs_size = 0;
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

// Appends the row's runs of changed cells to `runs`.
RowChanges ChangesOf(const AnsiScreen& sent, const AnsiScreen& wanted, int row,
                     std::pmr::vector<Piece>& runs) {
  const AnsiRow& have = sent.rows[static_cast<size_t>(row - 1)];
  const AnsiRow& want = wanted.rows[static_cast<size_t>(row - 1)];
  RowChanges changes;
  changes.row = row;
  changes.runs_begin = runs.size();
  if (SameRow(have, want)) return changes;
  for (int column = 1; column <= kAnsiColumns; ++column) {
    const size_t index = static_cast<size_t>(column - 1);
    if (!Changed(want[index], have[index])) continue;
    if (runs.size() > changes.runs_begin && runs.back().last == column - 1) {
      runs.back().last = column;
    } else {
      runs.push_back({column, column, false});
    }
  }
  changes.runs_size = runs.size() - changes.runs_begin;
  if (changes.runs_size == 0) return changes;
  // The first changed cell from which the row is blank in one background.
  int blank_from = kAnsiColumns + 1;
  const AnsiCell& end = want.back();
  if (end.known && end.glyph == ' ') {
    while (blank_from > 1 && want[static_cast<size_t>(blank_from - 2)] == end) --blank_from;
  }
  for (size_t index = changes.runs_begin; index < runs.size(); ++index) {
    if (runs[index].last >= blank_from) {
      changes.erase_from = std::max(runs[index].first, blank_from);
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
  std::pmr::vector<uint64_t> keys;
  std::pmr::vector<Pointer> met;
  int IdOf(const Pointer& pointer) {
    const uint64_t key = KeyOf(pointer);
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at != keys.end()) return static_cast<int>(at - keys.begin());
    keys.push_back(key);
    met.push_back(pointer);
    return static_cast<int>(met.size()) - 1;
  }
};

// ---- What the search keeps ----

// An order of a row's pieces: drawn all, or its blank end erased; every
// order of up to `most_runs` pieces, else left to right and right to left.
// From an order's first glyph that is not a blank on, its bytes and where it
// leaves the cursor are the same whatever cursor it started from: they are
// worked out once.
struct RowOrder {
  size_t begin = 0;  // its pieces in Search::order_pieces
  size_t size = 0;
  bool glyph = false;      // it draws a glyph that is not a blank
  size_t after_glyph = 0;  // the bytes after that glyph
  int exit = 0;            // where it leaves the cursor, when it draws one
};

struct Range {
  size_t begin = 0;
  size_t end = 0;
};

// The orders drawn from the first cell of the first piece, in the colours
// the cursor brings: the cheapest kept for each first piece and each place
// the row ends in. Every cursor that brings those colours then only adds
// its way to that first cell.
struct RowWay {
  Piece first;
  int exit = 0;      // where the row leaves the cursor
  size_t cost = 0;   // from the first cell on
  size_t order = 0;  // in Search::orders; of two as cheap, the earlier is kept
};

struct RowPlan {
  size_t row_index = 0;
  AnsiPen pen;
  Range exits;  // in Search::plan_exits, in the order the orders first end there
  Range ways;   // in Search::plan_ways
};

// The cheapest way to draw a row from one cursor to one place it can end in.
struct RowOption {
  size_t cost = 0;
  int exit = 0;
  int row = 0;
  size_t way = 0;  // in Search::plan_ways
};

// One way to have drawn some of the rows: the cost so far, and how it came.
struct Step {
  int pointer = 0;
  int previous = -1;  // the step before, -1 for the start
  size_t cost = 0;
  size_t option = 0;  // the row option it took
};

// All of it in flat lists that take their memory from one arena.
struct Search {
  Search(const AnsiScreen& sent_screen, const AnsiScreen& wanted_screen, int runs_searched,
         std::pmr::memory_resource* memory)
      : sent(sent_screen),
        wanted(wanted_screen),
        most_runs(runs_searched),
        runs(memory),
        rows(memory),
        pointers{std::pmr::vector<uint64_t>(memory), std::pmr::vector<Pointer>(memory)},
        orders_of(memory),
        orders(memory),
        order_pieces(memory),
        plans(memory),
        plan_exits(memory),
        plan_ways(memory),
        options_of(memory),
        option_ranges(memory),
        options(memory),
        entering(memory),
        steps(memory),
        held(memory),
        memory_resource(memory) {}
  const AnsiScreen& sent;
  const AnsiScreen& wanted;
  int most_runs;
  std::pmr::vector<Piece> runs;
  std::pmr::vector<RowChanges> rows;
  Pointers pointers;
  std::pmr::vector<Range> orders_of;  // by row index, in `orders`; empty until needed
  std::pmr::vector<RowOrder> orders;
  std::pmr::vector<Piece> order_pieces;
  // Plans by row and entry colours; row options by entry cursor and row.
  std::pmr::vector<RowPlan> plans;
  std::pmr::vector<int> plan_exits;
  std::pmr::vector<RowWay> plan_ways;
  std::pmr::vector<int> options_of;  // pointer id * rows + row index, -1 until needed
  std::pmr::vector<Range> option_ranges;
  std::pmr::vector<RowOption> options;
  std::pmr::vector<size_t> entering;
  // The layers one after another: the ways to have drawn one set of rows,
  // the cheapest kept for each place the last one ended in.
  std::pmr::vector<Step> steps;
  std::pmr::vector<int> held;  // by pointer id: its step in the layer being made, or -1
  std::pmr::memory_resource* memory_resource;
};

std::span<const Piece> RunsOf(const Search& search, const RowChanges& changes) {
  return std::span<const Piece>(search.runs).subspan(changes.runs_begin, changes.runs_size);
}

std::span<const Piece> PiecesOf(const Search& search, const RowOrder& order) {
  return std::span<const Piece>(search.order_pieces).subspan(order.begin, order.size);
}

// ---- A row's ways ----

void AddOrder(Search& search, std::span<const Piece> pieces, bool reversed) {
  search.orders.push_back({search.order_pieces.size(), pieces.size()});
  if (reversed) {
    search.order_pieces.insert(search.order_pieces.end(), pieces.rbegin(), pieces.rend());
  } else {
    search.order_pieces.insert(search.order_pieces.end(), pieces.begin(), pieces.end());
  }
}

void AddOrders(Search& search, std::pmr::vector<Piece>& pieces) {
  if (static_cast<int>(pieces.size()) > search.most_runs) {
    AddOrder(search, pieces, false);
    AddOrder(search, pieces, true);
    return;
  }
  // The pieces stand left to right: their permutations in turn.
  const auto left_of = [](const Piece& one, const Piece& other) { return one.first < other.first; };
  do {
    AddOrder(search, pieces, false);
  } while (std::next_permutation(pieces.begin(), pieces.end(), left_of));
}

// The row's orders, and what follows the first glyph of each.
void MakeOrders(Search& search, size_t row_index, const AnsiPen& pen) {
  const RowChanges& changes = search.rows[row_index];
  const std::span<const Piece> runs = RunsOf(search, changes);
  const size_t first_order = search.orders.size();
  std::pmr::vector<Piece> pieces(runs.begin(), runs.end(), search.memory_resource);
  AddOrders(search, pieces);
  if (changes.erase_from != 0) {
    pieces.clear();
    for (Piece run : runs) {
      if (run.first >= changes.erase_from) break;
      run.last = std::min(run.last, changes.erase_from - 1);
      pieces.push_back(run);
    }
    pieces.push_back({changes.erase_from, kAnsiColumns, true});
    AddOrders(search, pieces);
  }
  search.orders_of[row_index] = {first_order, search.orders.size()};
  for (size_t index = first_order; index < search.orders.size(); ++index) {
    RowOrder& order = search.orders[index];
    const std::span<const Piece> order_pieces = PiecesOf(search, order);
    Pointer pointer;
    pointer.pen = pen;
    PlaceAt(pointer, changes.row, order_pieces.front().first);
    Sink counted;
    const size_t at_glyph =
        DrawRow(search.sent, search.wanted, changes.row, order_pieces, pointer, counted);
    order.glyph = at_glyph != kNoGlyph;
    if (order.glyph) {
      order.after_glyph = counted.size - at_glyph;
      order.exit = search.pointers.IdOf(pointer);
    }
  }
}

void MakePlan(Search& search, size_t row_index, const AnsiPen& pen) {
  const int row = search.rows[row_index].row;
  const Range orders = search.orders_of[row_index];
  RowPlan plan{row_index, pen, {search.plan_exits.size(), 0}, {search.plan_ways.size(), 0}};
  for (size_t index = orders.begin; index < orders.end; ++index) {
    const RowOrder order = search.orders[index];
    const std::span<const Piece> pieces = PiecesOf(search, order);
    const Piece first = pieces.front();
    Pointer pointer;
    pointer.pen = pen;
    PlaceAt(pointer, row, first.first);
    Sink counted;
    DrawRow(search.sent, search.wanted, row, pieces, pointer, counted, order.glyph);
    const size_t cost = order.glyph ? counted.size + order.after_glyph : counted.size;
    const int exit = order.glyph ? order.exit : search.pointers.IdOf(pointer);
    const auto exits_begin = search.plan_exits.begin() + static_cast<ptrdiff_t>(plan.exits.begin);
    if (std::find(exits_begin, search.plan_exits.end(), exit) == search.plan_exits.end()) {
      search.plan_exits.push_back(exit);
    }
    bool held_already = false;
    for (size_t way = plan.ways.begin; way < search.plan_ways.size(); ++way) {
      RowWay& held = search.plan_ways[way];
      if (held.exit == exit && held.first.first == first.first && held.first.erase == first.erase) {
        if (cost < held.cost) held = {first, exit, cost, index};
        held_already = true;
        break;
      }
    }
    if (!held_already) search.plan_ways.push_back({first, exit, cost, index});
  }
  plan.exits.end = search.plan_exits.size();
  plan.ways.end = search.plan_ways.size();
  search.plans.push_back(plan);
}

const RowPlan& PlanFor(Search& search, size_t row_index, const AnsiPen& pen) {
  for (const RowPlan& plan : search.plans) {
    if (plan.row_index == row_index && plan.pen == pen) return plan;
  }
  if (search.orders_of[row_index].end == 0) MakeOrders(search, row_index, pen);
  MakePlan(search, row_index, pen);
  return search.plans.back();
}

// Appends the row's options from `entry`, one for each place it can end in.
void AddRowOptions(Search& search, size_t row_index, const Pointer& entry) {
  const RowPlan plan = PlanFor(search, row_index, entry.pen);
  const int row = search.rows[row_index].row;
  const AnsiRow& caller = search.sent.rows[static_cast<size_t>(row - 1)];
  const AnsiRow& want = search.wanted.rows[static_cast<size_t>(row - 1)];
  search.entering.clear();
  for (size_t way = plan.ways.begin; way < plan.ways.end; ++way) {
    Pointer pointer = entry;
    Sink counted;
    EnterPiece(pointer, caller, want, row, search.plan_ways[way].first, counted);
    search.entering.push_back(counted.size);
  }
  for (size_t exit = plan.exits.begin; exit < plan.exits.end; ++exit) {
    RowOption best;
    bool found = false;
    for (size_t way = plan.ways.begin; way < plan.ways.end; ++way) {
      const RowWay& held = search.plan_ways[way];
      if (held.exit != search.plan_exits[exit]) continue;
      const size_t cost = search.entering[way - plan.ways.begin] + held.cost;
      if (!found || cost < best.cost ||
          (cost == best.cost && held.order < search.plan_ways[best.way].order)) {
        best = {cost, held.exit, row, way};
        found = true;
      }
    }
    search.options.push_back(best);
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

constexpr size_t kArenaBytes = 32 * 1024;

Range OptionsFor(Search& search, size_t row_index, int entry) {
  const size_t at = static_cast<size_t>(entry) * search.rows.size() + row_index;
  if (search.options_of.size() <= at) {
    search.options_of.resize(search.pointers.met.size() * search.rows.size(), -1);
  }
  if (search.options_of[at] < 0) {
    const size_t begin = search.options.size();
    AddRowOptions(search, row_index, search.pointers.met[static_cast<size_t>(entry)]);
    search.options_of[at] = static_cast<int>(search.option_ranges.size());
    search.option_ranges.push_back({begin, search.options.size()});
  }
  return search.option_ranges[static_cast<size_t>(search.options_of[at])];
}

// Into the layer being made, from the steps `from` to `to` of an earlier
// one, every way on through row `row_index`.
void StepThrough(Search& search, size_t from, size_t to, size_t row_index) {
  for (size_t index = from; index < to; ++index) {
    const int pointer = search.steps[index].pointer;
    const size_t cost = search.steps[index].cost;
    const Range options = OptionsFor(search, row_index, pointer);
    if (search.held.size() < search.pointers.met.size()) {
      search.held.resize(search.pointers.met.size(), -1);
    }
    for (size_t option = options.begin; option < options.end; ++option) {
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
std::pmr::vector<size_t> CheapestRows(Search& search, CursorEnd end, int most_rows) {
  const size_t count = search.rows.size();
  search.orders_of.resize(count);
  search.steps.push_back(Step{search.pointers.IdOf(PointerOf(search.sent))});
  size_t last_layer = 0;
  if (static_cast<int>(count) <= most_rows) {
    // Every order: a layer for each set of rows drawn, in the order of their
    // numbers, so that a set's layer comes after those it grows from. Its
    // ways arrive as they would if each smaller set's were carried forward
    // in turn: from the set without its highest row first.
    const size_t sets = size_t{1} << count;
    std::pmr::vector<size_t> layer_start(sets + 1, 0, search.memory_resource);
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
  std::pmr::vector<size_t> path(search.memory_resource);
  for (int index = best; search.steps[static_cast<size_t>(index)].previous >= 0;
       index = search.steps[static_cast<size_t>(index)].previous) {
    path.push_back(search.steps[static_cast<size_t>(index)].option);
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
  // Most searches fit in this; a larger one takes the rest from the heap.
  alignas(std::max_align_t) std::byte arena[kArenaBytes];
  std::pmr::monotonic_buffer_resource memory(arena, sizeof arena);
  Search search(sent, wanted, limits.runs, &memory);
  for (int row = 1; row <= kAnsiRows; ++row) {
    const RowChanges changes = ChangesOf(sent, wanted, row, search.runs);
    if (changes.runs_size > 0) search.rows.push_back(changes);
  }
  std::pmr::vector<size_t> path(&memory);
  if (!search.rows.empty()) path = CheapestRows(search, end, limits.rows);
  std::string bytes;
  Sink out{&bytes};
  Pointer pointer = PointerOf(sent);
  for (size_t option : path) {
    const RowOption& way = search.options[option];
    const RowOrder& order = search.orders[search.plan_ways[way.way].order];
    DrawRow(sent, wanted, way.row, PiecesOf(search, order), pointer, out);
  }
  Finish(wanted, end, pointer, out);
  return bytes;
}

}  // namespace platform
