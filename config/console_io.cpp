#include "config/console_io.h"

#include <unistd.h>

#include <cstdlib>

#include "common/exit_codes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hangup.h"
#include "platform/wait.h"

namespace {

struct WindowArea {
  int left, top, right, bottom;
};

constexpr WindowArea kWindows[] = {
    {1, 1, 80, 24},   // status: the status text on row 23
    {1, 4, 80, 21},   // work: the editors' screens
    {22, 6, 55, 20},  // menu
    {1, 1, 80, 25},   // the whole screen
};

constexpr size_t kLineWidth = 80;

}  // namespace

void OpenConsole() {
  platform::InstallHangupSignals();
  if (!platform::ConsoleOpen() || !platform::ConsoleAttachStdio(true)) {
    std::exit(common::kExitTerminalTooSmall);
  }
  if (!platform::ConsoleOnTerminal()) {
    // Without a terminal there would be no keys to wait for.
    const char message[] = "Zvconfig runs at the sysop's terminal; it found none.\n";
    [[maybe_unused]] const ssize_t ignored = write(2, message, sizeof message - 1);
    std::exit(common::kExitNoTerminal);
  }
}

void SelectWindow(Window window) {
  const WindowArea& area = kWindows[static_cast<int>(window)];
  platform::ConsoleWindow(area.left, area.top, area.right, area.bottom);
}

void ClearWindow() {
  platform::ConsoleClear();
}
void GoTo(int column, int row) {
  platform::ConsoleGotoXY(column, row);
}
void Foreground(int colour) {
  platform::ConsoleTextColour(colour);
}
void Background(int colour) {
  platform::ConsoleBackground(colour);
}
void Write(std::string_view text) {
  platform::ConsoleWrite(text);
}
void LineEnd() {
  platform::ConsoleLineEnd();
}
int CursorRow() {
  return platform::ConsoleRow();
}
void HideCursor() {
  platform::ConsoleShowCursor(false);
}
void ShowCursor() {
  platform::ConsoleShowCursor(true);
}

uint8_t ReadKey() {
  while (!platform::ConsoleKeyPressed()) {
    // The sysop's terminal gone, or the program told to stop: nothing is saved.
    if (platform::HangupSignalled() || platform::ConsoleLost()) EndConsole(0, "");
    platform::WaitUntil(platform::MonotonicMs() + 60000, true);
  }
  return platform::ConsoleReadKey();
}

std::string ReadLine() {
  // The line as edited, every key typed: Backspace takes off the last one,
  // and the first 80 characters are what the line holds.
  std::string line;
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == 13) return line.substr(0, kLineWidth);
    if (key == 0) {
      ReadKey();  // the scan code of a key without a character
    } else if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        Write("\x08 \x08");
      }
    } else if (key != 27) {
      Write(std::string(1, static_cast<char>(key)));
      line += static_cast<char>(key);
    }
  }
}

void EndConsole(int exit_code, std::string_view message) {
  platform::ConsoleClose(message);
  std::exit(exit_code);
}
