#include "door/terminal/caller_line.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/output.h"
#include "platform/console.h"
#include "platform/line.h"

namespace {

struct RateEntry {
  uint16_t baud_rate;
  uint8_t code;
};

constexpr RateEntry kRateCodes[] = {
    {300, 2}, {1200, 4}, {2400, 5}, {4800, 6}, {9600, 7}, {19200, 0}, {38400, 1},
};

// The descriptor DOOR32.SYS names when it is open and is a socket or a
// terminal; -1 for standard input and output. The sysop's own terminal is
// never the line, even when a closed handle's number was taken by it.
int NamedLineDescriptor() {
  const int fd = visit.line_handle;
  if (fd <= 1) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0) return -1;
  const bool terminal = isatty(fd) != 0;
  if (!S_ISSOCK(info.st_mode) && !terminal) return -1;
  if (terminal && platform::ConsoleOnTerminal() && tcgetsid(fd) == getsid(0)) return -1;
  return fd;
}

// The line is the descriptor DOOR32.SYS names, or descriptors 0 and 1.
bool LineOpened() {
  const int named = NamedLineDescriptor();
  return (named >= 0 && platform::LineInit(named, named)) || platform::LineInit();
}

}  // namespace

int RateCode(uint16_t baud_rate) {
  for (const RateEntry& entry : kRateCodes) {
    if (entry.baud_rate == baud_rate) return entry.code;
  }
  return -1;
}

void OpenRemotePort() {
  if (!LineOpened()) {
    // Written in the colours the status line left set.
    LocalLineEnd();
    LocalPlainLine("An error has occured while trying to access the Fossil Driver!");
    LocalLineEnd();
    LocalPlainLine("Aborting Zarvo...");
    LineUnusableExit();
  }
  const int code = RateCode(visit.caller_baud_rate);
  // 8 data bits, no parity, 1 stop bit.
  if (code >= 0) platform::LineSetRate(static_cast<uint8_t>(code * 32 + 3));
  platform::LinePurgeInput();
  platform::LinePurgeOutput();
  // An ANSI caller is sent only what changes on his screen, unless the
  // sysop asked for the door's bytes as they are.
  platform::LineShadowScreen(visit.ansi && !visit.exact_output);
}
