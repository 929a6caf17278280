// zarvo_least_bytes FIRST LAST: the least bytes that draw a recorded race.
//
// Reads what a caller received, one write a line in hexadecimal, and replays
// it on the caller's screen. From the write after which the text FIRST
// stands on that screen to the one after which LAST does, it prints the
// bytes those writes hold and the least the screen shadow's renderer needs
// to draw the same screens, write by write, with every order of the changed
// rows and of the runs in each row searched:
//
//   sent 2689 least 2440 rows 6
//
// (`rows`: the most rows one write changed.) Exit 1 when LAST never stands
// there, 2 on bad input.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/ansi_parser.h"
#include "platform/ansi_screen.h"
#include "platform/render_diff.h"

namespace {

// Every order of up to this many rows (more would not fit in memory); a
// write that changes more is searched top to bottom, and said so.
constexpr int kSearchedRows = 14;
constexpr int kSearchedRuns = 7;

bool FromHex(std::string_view text, std::string& bytes) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t at = 0; at < text.size(); at += 2) {
    const int high = digit(text[at]);
    const int low = digit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

bool Shows(const platform::AnsiScreen& screen, std::string_view text) {
  for (const platform::AnsiRow& row : screen.rows) {
    std::string line;
    for (const platform::AnsiCell& cell : row)
      line += cell.known ? static_cast<char>(cell.glyph) : ' ';
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

int ChangedRows(const platform::AnsiScreen& before, const platform::AnsiScreen& after) {
  int changed = 0;
  for (size_t row = 0; row < before.rows.size(); ++row) {
    for (size_t column = 0; column < before.rows[row].size(); ++column) {
      const platform::AnsiCell& cell = after.rows[row][column];
      if (cell.known && !(cell == before.rows[row][column])) {
        ++changed;
        break;
      }
    }
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FIRST LAST < writes (one a line, in hexadecimal)\n", argv[0]);
    return 2;
  }
  const std::string_view first = argv[1];
  const std::string_view last = argv[2];
  platform::AnsiParser parser;
  platform::AnsiUnit unit;
  platform::AnsiScreen screen;
  platform::AnsiForget(screen);
  bool in_race = false;
  size_t sent = 0;
  size_t least = 0;
  int most_rows = 0;
  int beyond_search = 0;
  std::string line;
  std::string bytes;
  while (std::getline(std::cin, line)) {
    if (!FromHex(line, bytes)) {
      std::fprintf(stderr, "%s: not a line of hexadecimal bytes\n", argv[0]);
      return 2;
    }
    const platform::AnsiScreen before = screen;
    for (char byte : bytes) {
      if (platform::AnsiFeed(parser, static_cast<uint8_t>(byte), unit)) {
        platform::AnsiApply(screen, unit);
      }
    }
    if (!in_race && Shows(screen, first)) in_race = true;
    if (!in_race) continue;
    const int rows = ChangedRows(before, screen);
    most_rows = std::max(most_rows, rows);
    if (rows > kSearchedRows) ++beyond_search;
    sent += bytes.size();
    least += platform::RenderDiff(before, screen, platform::CursorEnd::kAsWanted,
                                  {kSearchedRows, kSearchedRuns})
                 .size();
    if (Shows(screen, last)) {
      std::printf("sent %zu least %zu rows %d\n", sent, least, most_rows);
      if (beyond_search > 0) {
        std::printf("%d writes changed more than %d rows: searched top to bottom\n", beyond_search,
                    kSearchedRows);
      }
      return 0;
    }
  }
  std::fprintf(stderr, "%s: \"%.*s\" never stood on the screen\n", argv[0],
               static_cast<int>(last.size()), last.data());
  return 1;
}
