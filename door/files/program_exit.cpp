#include "door/files/program_exit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/exit_codes.h"
#include "common/file_io.h"
#include "door/log/visit_log.h"
#include "door/log/visit_story.h"
#include "door/state/visit_state.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/output.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/line.h"
#include "platform/wait.h"

namespace {

void (*leaving)() = nullptr;
void (*lock_release)() = nullptr;

bool SameFile(int a, int b) {
  struct stat first {
  }, second{};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The console's messages go to the terminal on standard output when standard
// error is the line: in local operation that terminal is the sysop's.
bool messages_on_standard_output = false;

void WriteAll(int fd, const std::string& text) {
  [[maybe_unused]] ssize_t ignored = write(fd, text.data(), text.size());
}

}  // namespace

void RegisterLeaving(void (*leave)()) {
  leaving = leave;
}

void RegisterLockRelease(void (*release)()) {
  lock_release = release;
}

void EndProgram(int exit_code) {
  if (leaving != nullptr) {
    void (*const leave)() = leaving;
    leaving = nullptr;
    leave();
  }
  if (!VisitStarted()) LogEvent("stopped at start-up, exit code " + std::to_string(exit_code));
  const bool shown = platform::ConsoleOnTerminal();
  if (lock_release != nullptr) lock_release();
  platform::LineFlush();
  platform::LineDeinit();
  platform::ConsoleClose(LocalMessages());
  if (!shown && !LocalMessages().empty()) {
    const std::string text = platform::Cp437ToUtf8(LocalMessages());
    if (!SameFile(2, 0) && !SameFile(2, 1)) {
      WriteAll(2, text);
    } else if (messages_on_standard_output) {
      std::string lines;
      for (char byte : text) lines += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
      WriteAll(1, lines);
    }
  }
  std::exit(exit_code);
}

void EndWithRefusal(const std::vector<std::string>& lines) {
  constexpr int kRefusalMilliseconds = 3000;
  LocalLineEnd();
  for (const std::string& line : lines) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, line);
  }
  // The line carries the refusal alone, without the carrier watch that
  // would run a saving exit.
  if (!LocalOperation()) {
    OpenRemotePort();
    // The door's black background first, as every clear of the door has it.
    const std::string clear = std::string(visit.ansi ? AnsiSequence(kGrey) : "") + "\x0c";
    platform::LineSend(clear);
    for (const std::string& line : lines) {
      platform::LineSend(line);
      platform::LineSend("\n\r");
    }
  }
  platform::Delay(kRefusalMilliseconds);
  if (!LocalOperation()) platform::LineDeinit();
  EndProgram(0);
}

void StopOnFileError(const common::FileError& file_error, std::string_view advice) {
  const std::string error = common::FileErrorText(file_error);
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, "Zarvo Error: " + error);
  if (!advice.empty()) {
    LocalText(kWhite, "\xfe ");
    LocalLine(kBrightCyan, advice);
  }
  if (VisitStarted()) LogVisitEnd(error);
  EndProgram(file_error.code);
}

void StopLocalTerminalUnusable(const std::string& source) {
  LocalLineEnd();
  LocalText(kWhite, "\xfe ");
  LocalLine(kBrightCyan, "Zarvo Error: " + source + " says local operation, but " +
                             platform::ConsoleUnusableReason() + ".");
  LocalLine(kBrightCyan,
            "  For a remote caller on a host that writes DOOR32.SYS comm type 0, run zarvo "
            "--remote; for local play, run it in a terminal whose type TERM names.");
  messages_on_standard_output = true;
  EndProgram(common::kExitNoTerminal);
}

void StopTerminalTooSmall() {
  LogEvent(platform::ConsoleRefusal());
  EndProgram(common::kExitTerminalTooSmall);
}
