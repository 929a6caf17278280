#include "platform/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace platform {

bool TerminalTypeKnown(int fd) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return false;
  del_curterm(set_curterm(nullptr));
  return true;
}

}  // namespace platform
