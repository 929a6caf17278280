#include "door/multinode/node_pages.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "door/log/visit_log.h"
#include "door/multinode/node_files.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "players/names.h"

namespace {

constexpr int kShownMilliseconds = 8000;
constexpr size_t kPageLimit = 256;
constexpr size_t kNodeDigits = 3;
constexpr int64_t kNoLook = std::numeric_limits<int64_t>::max();

struct Page {
  std::string node;
  std::string caller_name;
};

// What the message line held before a page went over it.
struct SavedLine {
  std::array<platform::ConsoleCell, kMessageWidth> cells{};
  int row = 1;
  int column = 1;
  ColourInUse colour;
};

bool showing = false;
int64_t shown_until = 0;
SavedLine saved;

std::string PageFile(const std::string& node_text) {
  return NodeFlag(node_text, kPageTail);
}

// A page is put in place whole by a rename and taken by a rename out of
// place, so the caller it is for never reads one half written, and a page
// that arrives while he takes another is never lost: the newer page left for
// him replaces an older one he has not yet seen.
bool WritePage(const std::string& path, const std::string& text) {
  return common::ReplaceFile(path, text).ok();
}

bool TakePage(Page* page) {
  const std::string path = PageFile(visit.node_text);
  if (access(path.c_str(), F_OK) != 0) return false;
  // A temporary name: left behind by a door killed here, it is removed at
  // the next start.
  const std::string taken = std::string(common::kTemporaryPrefix) + "page-" + visit.node_text;
  if (rename(path.c_str(), taken.c_str()) != 0) return false;
  std::string bytes;
  const bool read = common::ReadWholeFile(taken, &bytes, kPageLimit).ok();
  unlink(taken.c_str());
  if (!read) return false;
  const std::vector<std::string> lines = common::SplitLines(bytes);
  if (lines.size() < 2 || lines[0].empty() || lines[0].size() > kNodeDigits ||
      lines[0].find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  page->node = lines[0];
  page->caller_name = CleanName(lines[1]);
  return !page->caller_name.empty();
}

Colour ColourOfCell(const platform::ConsoleCell& cell) {
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (LocalColour(static_cast<Colour>(colour)) == (cell.attribute & 0x0f)) {
      return static_cast<Colour>(colour);
    }
  }
  return kGrey;
}

void PutCursorBack() {
  MoveCursor(saved.row, saved.column);
  SetColour(saved.colour.local, saved.colour.sequence);
}

// The message line as it was, run by run of one colour.
void PutLineBack() {
  showing = false;
  for (size_t first = 0; first < saved.cells.size();) {
    const uint8_t attribute = saved.cells[first].attribute;
    std::string run;
    size_t end = first;
    for (; end < saved.cells.size() && saved.cells[end].attribute == attribute; ++end) {
      run += static_cast<char>(saved.cells[end].character);
    }
    SendColouredAt(ColourOfCell(saved.cells[first]), kMessageRow,
                   kMessageColumn + static_cast<int>(first), run);
    first = end;
  }
  PutCursorBack();
}

void ShowPage(const Page& page) {
  for (int index = 0; index < kMessageWidth; ++index) {
    saved.cells[static_cast<size_t>(index)] =
        platform::ConsoleCellAt(kMessageColumn + index, kMessageRow);
  }
  saved.row = platform::ConsoleCursorRowAbsolute();
  saved.column = platform::ConsoleCursorColumnAbsolute();
  saved.colour = CurrentColour();
  const std::string text = page.caller_name + " on node #" + page.node + " pages you for a race!";
  SendBell();
  SetColour(kBrightMagenta);
  ClearMessageLine();
  SendTextAt(kMessageRow, kMessageColumn + (kMessageWidth - static_cast<int>(text.size())) / 2,
             text);
  PutCursorBack();
  LogEvent("page from " + page.caller_name + " on node " + page.node + " shown");
}

int64_t LookForPage() {
  if (showing) {
    if (platform::MonotonicMs() < shown_until) return shown_until;
    PutLineBack();
  }
  Page page;
  if (!TakePage(&page)) return kNoLook;
  ShowPage(page);
  showing = true;
  shown_until = platform::MonotonicMs() + kShownMilliseconds;
  return shown_until;
}

void KeyTaken() {
  if (showing) PutLineBack();
}

}  // namespace

PageLeft LeavePage(int node) {
  const std::vector<PresenceRecord> presence = ReadPresenceRecords();
  const size_t slot = static_cast<size_t>(node - 1);
  if (node < 1 || slot >= presence.size() || presence[slot].line == 0) {
    return PageLeft::kNotInTheDoor;
  }
  const std::string path = PageFile(std::to_string(node));
  const std::string text = visit.node_text + "\r\n" + CleanName(visit.caller_name) + "\r\n";
  if (WritePage(path, text)) return PageLeft::kLeft;
  LogEvent("page for node " + std::to_string(node) + " not left: " + path + " cannot be written");
  return PageLeft::kNotWritten;
}

void ListenForPages() {
  WatchKeyWaits({LookForPage, KeyTaken, "."});
}
