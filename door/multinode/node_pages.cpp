#include "door/multinode/node_pages.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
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

namespace {

constexpr int kShownMilliseconds = 8000;
constexpr size_t kPageLimit = 256;
constexpr size_t kNodeDigits = 3;
constexpr int kWriteAttempts = 5;
constexpr int64_t kNoLook = std::numeric_limits<int64_t>::max();

struct Page {
  std::string node;
  std::string caller_name;
};

// What the message line held before a page went over it.
struct SavedLine {
  std::array<platform::Cell, kMessageWidth> cells{};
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

// A name from a file steers no terminal: control bytes become blanks, and
// the blanks around it go.
std::string Cleaned(std::string_view text, size_t width) {
  std::string cleaned;
  for (char byte : text) {
    const uint8_t code = static_cast<uint8_t>(byte);
    cleaned += code < 32 || code == 127 ? ' ' : byte;
  }
  const size_t first = cleaned.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  cleaned = cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
  return Cut(cleaned, width);
}

// The page file of that name opened and locked; -1 when there is none, or
// when the one opened has been taken meanwhile (it no longer has the name).
int OpenLocked(const std::string& path, int create) {
  const int fd = open(path.c_str(), O_RDWR | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat held {
  }, named{};
  if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || flock(fd, LOCK_EX) != 0 ||
      lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WritePage(const std::string& path, const std::string& text) {
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    const int fd = OpenLocked(path, O_CREAT);
    if (fd < 0) continue;
    const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) ==
                                                      static_cast<ssize_t>(text.size());
    close(fd);
    return written;
  }
  return false;
}

bool TakePage(Page* page) {
  const std::string path = PageFile(visit.node_text);
  if (access(path.c_str(), F_OK) != 0) return false;
  const int fd = OpenLocked(path, 0);
  if (fd < 0) return false;
  char bytes[kPageLimit];
  const ssize_t got = pread(fd, bytes, sizeof bytes, 0);
  unlink(path.c_str());
  close(fd);
  if (got <= 0) return false;
  const std::vector<std::string> lines =
      common::SplitLines(std::string_view(bytes, static_cast<size_t>(got)));
  if (lines.size() < 2 || lines[0].empty() || lines[0].size() > kNodeDigits ||
      lines[0].find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  page->node = lines[0];
  page->caller_name = Cleaned(lines[1], kNameWidth);
  return !page->caller_name.empty();
}

Colour ColourOfCell(const platform::Cell& cell) {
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

bool LeavePage(int node) {
  const std::vector<PresenceRecord> presence = ReadPresenceRecords();
  const size_t slot = static_cast<size_t>(node - 1);
  if (node < 1 || slot >= presence.size() || presence[slot].line == 0) return false;
  const std::string path = PageFile(std::to_string(node));
  const std::string text =
      visit.node_text + "\r\n" + Cleaned(visit.caller_name, kNameWidth) + "\r\n";
  if (WritePage(path, text)) return true;
  LogEvent("page for node " + std::to_string(node) + " not left: " + path + " cannot be written");
  return false;
}

void ListenForPages() {
  WatchKeyWaits({LookForPage, KeyTaken, "."});
}
