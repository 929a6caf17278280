/*
 * Runs a command through popen and returns its collected output with its exit code.
 */
#include "tests/support/shell_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace host {

Ran Shell(const std::string& command) {
  Ran run{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  // Reading to end of file before pclose keeps a talkative command from blocking on a full pipe.
  for (size_t got = 0; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    run.output.append(chunk, got);
  }
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace host
