// RenderDiff on screens drawn at random: its bytes bring the screen the
// caller was sent to the wanted one, and no order of the rows costs less
// than the one it chooses.
#include "platform/render_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::AnsiScreen;
using platform::CursorEnd;

// Glyphs, cursor positions, colours, erased row ends and line ends, as the
// door draws; a few rows at a time, as its screens change.
std::string DoorDrawing(std::mt19937& random, int pieces) {
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int first_row = 1 + below(20);
  std::string bytes;
  for (int piece = 0; piece < pieces; ++piece) {
    const int pick = below(10);
    if (pick < 4) {
      bytes += "\x1b[" + std::to_string(first_row + below(5)) + ";" +
               std::to_string(1 + below(80)) + "H";
    } else if (pick < 6) {
      bytes += "\x1b[" + std::to_string(below(2)) + ";4" + std::to_string(below(2)) + ";3" +
               std::to_string(below(8)) + "m";
    } else if (pick < 9) {
      const int count = 1 + below(6);
      for (int i = 0; i < count; ++i)
        bytes += below(3) == 0 ? ' ' : static_cast<char>('a' + below(3));
    } else {
      bytes += below(2) == 0 ? "\x1b[K" : "\n\r";
    }
  }
  return bytes;
}

struct Pair {
  AnsiScreen sent;
  AnsiScreen wanted;
};

Pair RandomPair(std::mt19937& random) {
  Pair pair;
  platform::AnsiForget(pair.sent);
  platform::AnsiApplyBytes(pair.sent, "\x1b[0;40;37m\f" + DoorDrawing(random, 60));
  pair.wanted = pair.sent;
  platform::AnsiApplyBytes(pair.wanted, DoorDrawing(random, 12));
  return pair;
}

void ExpectSameCells(const AnsiScreen& shown, const AnsiScreen& wanted) {
  for (int row = 1; row <= platform::kAnsiRows; ++row) {
    for (int column = 1; column <= platform::kAnsiColumns; ++column) {
      const platform::AnsiCell& want = platform::AnsiCellAt(wanted, row, column);
      if (want.known) {
        ASSERT_EQ(platform::AnsiCellAt(shown, row, column), want) << row << ";" << column;
      }
    }
  }
}

TEST(RenderDiff, BringsTheSentScreenToTheWantedOne) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    const Pair pair = RandomPair(random);
    for (CursorEnd end : {CursorEnd::kAsWanted, CursorEnd::kAnywhere, CursorEnd::kBottomLeft}) {
      AnsiScreen shown = pair.sent;
      platform::AnsiApplyBytes(shown, platform::RenderDiff(pair.sent, pair.wanted, end));
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", end " << static_cast<int>(end));
      ASSERT_NO_FATAL_FAILURE(ExpectSameCells(shown, pair.wanted));
      if (end == CursorEnd::kAsWanted) {
        EXPECT_EQ(shown.row, pair.wanted.row);
        EXPECT_EQ(shown.column, pair.wanted.column);
        EXPECT_EQ(shown.wrap_pending, pair.wanted.wrap_pending);
      } else if (end == CursorEnd::kBottomLeft) {
        EXPECT_EQ(shown.row, platform::kAnsiRows);
        EXPECT_EQ(shown.column, 1);
        EXPECT_FALSE(shown.wrap_pending);
      }
    }
  }
}

TEST(RenderDiff, TheOrderChosenCostsNoMoreThanTopToBottom) {
  std::mt19937 random(5);
  int fewer = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const Pair pair = RandomPair(random);
    const size_t chosen = platform::RenderDiff(pair.sent, pair.wanted).size();
    const size_t in_order =
        platform::RenderDiff(pair.sent, pair.wanted, CursorEnd::kAsWanted, {0, 0}).size();
    ASSERT_LE(chosen, in_order) << "trial " << trial;
    if (chosen < in_order) ++fewer;
  }
  // Often enough, another order costs less.
  EXPECT_GT(fewer, 50) << fewer;
}

std::vector<int> ChangedRows(const AnsiScreen& sent, const AnsiScreen& wanted) {
  std::vector<int> rows;
  for (int row = 1; row <= platform::kAnsiRows; ++row) {
    for (int column = 1; column <= platform::kAnsiColumns; ++column) {
      const platform::AnsiCell& want = platform::AnsiCellAt(wanted, row, column);
      if (want.known && !(want == platform::AnsiCellAt(sent, row, column))) {
        rows.push_back(row);
        break;
      }
    }
  }
  return rows;
}

// The rows drawn one at a time in the given order, each the cheapest way
// from where the one before left the cursor and colours.
size_t BytesInOrder(const Pair& pair, const std::vector<int>& order) {
  AnsiScreen shown = pair.sent;
  size_t bytes = 0;
  for (size_t index = 0; index < order.size(); ++index) {
    const bool last = index + 1 == order.size();
    AnsiScreen target = last ? pair.wanted : shown;
    const size_t row = static_cast<size_t>(order[index] - 1);
    target.rows[row] = pair.wanted.rows[row];
    const std::string drawn =
        platform::RenderDiff(shown, target, last ? CursorEnd::kAsWanted : CursorEnd::kAnywhere);
    platform::AnsiApplyBytes(shown, drawn);
    bytes += drawn.size();
  }
  return bytes;
}

TEST(RenderDiff, NoOrderOfTheRowsCostsLess) {
  std::mt19937 random(17);
  int searched = 0;
  for (int trial = 0; trial < 400 && searched < 150; ++trial) {
    const Pair pair = RandomPair(random);
    std::vector<int> order = ChangedRows(pair.sent, pair.wanted);
    if (order.size() < 2 || order.size() > 4) continue;
    ++searched;
    const size_t chosen = platform::RenderDiff(pair.sent, pair.wanted).size();
    do {
      ASSERT_LE(chosen, BytesInOrder(pair, order)) << "trial " << trial;
    } while (std::next_permutation(order.begin(), order.end()));
  }
  EXPECT_EQ(searched, 150);
}

}  // namespace
