// The sysop's PC text console: an 80 by 25 screen model with a window, a
// cursor and colours, rendered onto the sysop's terminal when there is one,
// and the sysop's keyboard. Only console_screen.cpp touches the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct ConsoleCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;  // background (0 to 7) times 16 plus text colour (0 to 15)
};

// --- The screen model (console.cpp) ---

void ConsoleResetModel();
// The window, in absolute columns and rows counted from 1.
void ConsoleWindow(int left, int top, int right, int bottom);
// Cursor position relative to the window, counted from 1.
void ConsoleGotoXY(int column, int row);
int ConsoleRow();
void ConsoleTextColour(int colour);
void ConsoleBackground(int colour);
// Writes bytes as the PC console does: 7 makes no mark, 8 moves left, 10 moves
// down, 13 goes to column 1; every other byte is shown as its glyph. Writing
// wraps at the window's right edge and scrolls the window at its bottom.
void ConsoleWrite(std::string_view bytes);
void ConsoleLineEnd();
void ConsoleClear();
ConsoleCell ConsoleCellAt(int column, int row);  // absolute, counted from 1
std::string ConsoleRowText(int row);             // the row's bytes, absolute
int ConsoleCursorColumnAbsolute();
int ConsoleCursorRowAbsolute();

// --- The sysop's terminal and keyboard (console_screen.cpp) ---

// Chooses the sysop's terminal: the controlling terminal when it is not the
// caller's line. When the controlling terminal is standard input and output,
// the choice waits for ConsoleAttachStdio. False when the terminal is smaller
// than 80 by 25: it was told so (ConsoleRefusal) and nothing else was drawn.
bool ConsoleOpen();
// Local operation: standard input and output are the sysop's console. False
// as ConsoleOpen when that terminal is too small; `why_local`, when given, is
// the line said before that.
bool ConsoleAttachStdio(bool local_operation, std::string_view why_local = {});
// The line written on a refused terminal; empty when none was refused.
const std::string& ConsoleRefusal();
// Why there is no sysop's view: no terminal, or one whose type (TERM) is
// unset or unknown.
std::string ConsoleUnusableReason();
// Restores the terminal, then prints `closing_text` (code page 437, lines
// ended by line feeds) on it, so that the last messages stay readable.
void ConsoleClose(std::string_view closing_text);
bool ConsoleOnTerminal();
// Draws what changed in the model since the last render.
void ConsoleRender();
bool ConsoleKeyPressed();
// Keys with a character give its byte; keys without give 0, then a scan code.
uint8_t ConsoleReadKey();
int ConsoleKeyboardFd();
void ConsoleTakeKeys(short revents);
// True once the sysop's terminal has gone away.
bool ConsoleLost();
// True when the screen is drawn on a terminal of its own (not the line, as in
// local operation) and that terminal has hung up: its window was closed.
bool ConsoleTerminalHungUp();
// The text cursor: hidden, or shown as the terminal had it at start.
void ConsoleShowCursor(bool visible);

}  // namespace platform
