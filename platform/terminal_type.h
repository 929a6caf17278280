// The sysop's terminal type, apart from the console's drawing: term.h makes
// every capability name a macro.
#pragma once

namespace platform {

// Whether the terminal type TERM names is set up for the terminal on `fd`;
// nothing of it is kept.
bool TerminalTypeKnown(int fd);

}  // namespace platform
