// A command line run by /bin/sh, as a sysop types it, and what it said.
#pragma once

#include <string>

namespace host {

struct Ran {
  int exit_code;       // -1 when it did not end by itself
  std::string output;  // standard output and error
};

Ran Shell(const std::string& command);

}  // namespace host
