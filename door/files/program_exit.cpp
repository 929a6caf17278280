#include "door/files/program_exit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/exit_codes.h"
#include "common/file_io.h"
#include "door/files/caller_lock.h"
#include "door/log/visit_log.h"
#include "door/log/visit_story.h"
#include "door/terminal/output.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/line.h"

namespace {

void (*leaving)() = nullptr;

bool SameFile(int a, int b) {
  struct stat first {
  }, second{};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void RegisterLeaving(void (*leave)()) {
  leaving = leave;
}

void EndProgram(int exit_code) {
  if (leaving != nullptr) {
    void (*const leave)() = leaving;
    leaving = nullptr;
    leave();
  }
  if (!VisitStarted()) LogEvent("stopped at start-up, exit code " + std::to_string(exit_code));
  const bool shown = platform::ConsoleOnTerminal();
  ReleaseCallerLock();
  platform::LineFlush();
  platform::LineDeinit();
  platform::ConsoleClose(LocalMessages());
  if (!shown && !LocalMessages().empty() && !SameFile(2, 0) && !SameFile(2, 1)) {
    const std::string text = platform::Cp437ToUtf8(LocalMessages());
    [[maybe_unused]] ssize_t ignored = write(2, text.data(), text.size());
  }
  std::exit(exit_code);
}

void StopOnFileError(int code, const std::string& file_name, std::string_view detail) {
  const std::string error = "file error " + std::to_string(code) + " (" +
                            common::FileCodeText(code) + ") on " + file_name;
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, "Zarvo Error: " + error);
  if (!detail.empty()) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, detail);
  }
  if (VisitStarted()) LogVisitEnd(error);
  EndProgram(code);
}

void StopTerminalTooSmall() {
  LogEvent(platform::ConsoleRefusal());
  EndProgram(common::kExitTerminalTooSmall);
}
