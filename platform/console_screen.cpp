// The only file that touches the sysop's terminal: device choice, rendering
// of the screen model with ncursesw, and the keyboard.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal_type.h"

namespace platform {

namespace {

struct Terminal {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int keyboard_fd = -1;
  bool stdio_pending = false;  // the controlling terminal is standard input and output
  bool on_stdio = false;       // drawn on standard output: the sysop's terminal is the line
  bool lost = false;
  bool sixteen_colours = false;
  bool colour = false;
  bool cursor_visible = true;
  ConsoleCell shown[kScreenRows][kScreenColumns];
  bool shown_valid = false;
  std::deque<uint8_t> keys;
  std::string refusal;
  std::string unusable;  // why a terminal there is could not be drawn on
};

Terminal terminal;

// PC colour numbers 0 to 7 in curses' numbering.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct ScanKey {
  int curses_key;
  uint8_t scan_code;
};

constexpr ScanKey kScanKeys[] = {
    {KEY_F(1), 59}, {KEY_F(2), 60}, {KEY_F(3), 61},  {KEY_F(4), 62}, {KEY_F(5), 63},
    {KEY_F(6), 64}, {KEY_F(7), 65}, {KEY_F(8), 66},  {KEY_F(9), 67}, {KEY_F(10), 68},
    {KEY_HOME, 71}, {KEY_UP, 72},   {KEY_PPAGE, 73}, {KEY_LEFT, 75}, {KEY_RIGHT, 77},
    {KEY_END, 79},  {KEY_DOWN, 80}, {KEY_NPAGE, 81}, {KEY_IC, 82},   {KEY_DC, 83},
};

constexpr uint8_t kAltXScanCode = 45;

// Terminals that ignore the keypad mode send the plain ANSI sequences.
struct PlainKey {
  const char* sequence;
  int curses_key;
};

constexpr PlainKey kPlainKeys[] = {
    {"\x1b[A", KEY_UP},     {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
    {"\x1b[H", KEY_HOME},   {"\x1b[F", KEY_END},     {"\x1b[1~", KEY_HOME},  {"\x1b[4~", KEY_END},
    {"\x1b[2~", KEY_IC},    {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
    {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)},
};

// /dev/tty names the controlling terminal without being it, so ask the
// descriptor whether our session owns it.
bool IsControllingTerminal(int fd) {
  return isatty(fd) && tcgetsid(fd) == getsid(0);
}

// Says on the terminal why it is refused, after `lead` when there is one;
// nothing else was drawn on it.
void RefuseTooSmall(int out_fd, int columns, int rows, std::string_view lead) {
  char message[160];
  snprintf(message, sizeof message,
           "Zarvo needs a terminal of at least 80 columns by 25 rows; this one has %d by %d.",
           columns, rows);
  terminal.refusal = lead.empty() ? std::string(message) : std::string(lead) + " " + message;
  std::string line = lead.empty() ? "" : std::string(lead) + "\r\n";
  line += std::string(message) + "\r\n";
  [[maybe_unused]] ssize_t ignored = write(out_fd, line.data(), line.size());
}

void UseUtf8Locale() {
  setlocale(LC_CTYPE, "");
  if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

void SetUpColours() {
  terminal.colour = has_colors();
  if (!terminal.colour) return;
  start_color();
  terminal.sixteen_colours = COLORS >= 16 && COLOR_PAIRS > 128;
  for (int background = 0; background < 8; ++background) {
    for (int text = 0; text < (terminal.sixteen_colours ? 16 : 8); ++text) {
      const short foreground = static_cast<short>(kCursesColour[text & 7] + (text >= 8 ? 8 : 0));
      if (terminal.sixteen_colours) {
        init_pair(static_cast<short>(1 + background * 16 + text), foreground,
                  kCursesColour[background]);
      } else if (background * 8 + text > 0) {
        init_pair(static_cast<short>(background * 8 + text), foreground, kCursesColour[background]);
      }
    }
  }
}

// False when the terminal is smaller than 80 by 25, said after `lead`.
bool StartCurses(int in_fd, int out_fd, std::string_view lead = {}) {
  winsize size{};
  if (ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      (size.ws_col < kScreenColumns || size.ws_row < kScreenRows)) {
    RefuseTooSmall(out_fd, size.ws_col, size.ws_row, lead);
    return false;
  }
  UseUtf8Locale();
  terminal.out = fdopen(dup(out_fd), "w");
  terminal.in = fdopen(dup(in_fd), "r");
  if (terminal.out == nullptr || terminal.in == nullptr) return true;
  // A terminal type newterm() cannot set up would leave it holding memory it
  // never gives back: the type is tried on its own first.
  if (!TerminalTypeKnown(out_fd)) {
    const char* type = getenv("TERM");
    terminal.unusable = type == nullptr || *type == '\0'
                            ? std::string("TERM is not set")
                            : "TERM=" + std::string(type) + " names no terminal type known here";
    fclose(terminal.out);
    fclose(terminal.in);
    terminal.out = terminal.in = nullptr;
    return true;
  }
  terminal.screen = newterm(nullptr, terminal.out, terminal.in);
  if (terminal.screen == nullptr) {
    fclose(terminal.out);
    fclose(terminal.in);
    terminal.out = terminal.in = nullptr;
    return true;
  }
  set_term(terminal.screen);
  if (COLS < kScreenColumns || LINES < kScreenRows) {
    const int columns = COLS;
    const int rows = LINES;
    endwin();
    delscreen(terminal.screen);
    terminal.screen = nullptr;
    fclose(terminal.out);
    fclose(terminal.in);
    terminal.out = terminal.in = nullptr;
    RefuseTooSmall(out_fd, columns, rows, lead);
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  for (const PlainKey& key : kPlainKeys) define_key(key.sequence, key.curses_key);
  SetUpColours();
  terminal.keyboard_fd = fileno(terminal.in);
  terminal.shown_valid = false;
  return true;
}

attr_t CellAttributes(uint8_t attribute, short* pair) {
  const int text = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  *pair = 0;
  if (!terminal.colour) return text >= 8 ? A_BOLD : A_NORMAL;
  if (terminal.sixteen_colours) {
    *pair = static_cast<short>(1 + background * 16 + text);
    return A_NORMAL;
  }
  *pair = static_cast<short>(background * 8 + (text & 7));
  return text >= 8 ? A_BOLD : A_NORMAL;
}

void DrawCell(int row, int column, const ConsoleCell& cell) {
  short pair = 0;
  const attr_t attributes = CellAttributes(cell.attribute, &pair);
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), 0};
  cchar_t drawn;
  setcchar(&drawn, glyph, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &drawn);
}

void PushCursesKey(int kind, wint_t key) {
  if (kind == KEY_CODE_YES) {
    if (key == KEY_RESIZE) {
      terminal.shown_valid = false;  // the next render draws every cell again
      clearok(stdscr, TRUE);
    } else if (key == KEY_BACKSPACE) {
      terminal.keys.push_back(8);
    } else if (key == KEY_ENTER) {
      terminal.keys.push_back(13);
    } else {
      for (const ScanKey& scan : kScanKeys) {
        if (scan.curses_key == static_cast<int>(key)) {
          terminal.keys.push_back(0);
          terminal.keys.push_back(scan.scan_code);
        }
      }
    }
    return;
  }
  if (key == 127) key = 8;  // the Backspace key of most terminals
  if (key == '\n') key = 13;
  const int byte = key < 128 ? static_cast<int>(key) : UnicodeToCp437(static_cast<char32_t>(key));
  if (byte >= 0) terminal.keys.push_back(static_cast<uint8_t>(byte));
}

}  // namespace

bool ConsoleOpen() {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return true;
  if (IsControllingTerminal(0) || IsControllingTerminal(1)) {
    terminal.stdio_pending = isatty(0) && isatty(1);
    close(tty);
    return true;
  }
  const bool usable = StartCurses(tty, tty);
  close(tty);
  return usable;
}

bool ConsoleAttachStdio(bool local_operation, std::string_view why_local) {
  if (!terminal.stdio_pending) return true;
  terminal.stdio_pending = false;
  if (!local_operation) return true;
  terminal.on_stdio = true;
  return StartCurses(0, 1, why_local);
}

const std::string& ConsoleRefusal() {
  return terminal.refusal;
}

std::string ConsoleUnusableReason() {
  return terminal.unusable.empty() ? "there is no terminal to draw on" : terminal.unusable;
}

void ConsoleClose(std::string_view closing_text) {
  if (terminal.screen == nullptr) return;
  if (!terminal.lost) {
    ConsoleRender();
    endwin();
    for (char byte : Cp437ToUtf8(closing_text)) {
      if (byte == '\n') fputc('\r', terminal.out);
      fputc(byte, terminal.out);
    }
    fflush(terminal.out);
  }
  delscreen(terminal.screen);
  terminal.screen = nullptr;
  fclose(terminal.out);
  fclose(terminal.in);
  terminal.out = terminal.in = nullptr;
  terminal.keyboard_fd = -1;
}

bool ConsoleOnTerminal() {
  return terminal.screen != nullptr;
}

void ConsoleRender() {
  if (terminal.screen == nullptr || terminal.lost) return;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ConsoleCell cell = ConsoleCellAt(column, row);
      ConsoleCell& shown = terminal.shown[row - 1][column - 1];
      if (terminal.shown_valid && shown.character == cell.character &&
          shown.attribute == cell.attribute) {
        continue;
      }
      DrawCell(row - 1, column - 1, cell);
      shown = cell;
    }
  }
  terminal.shown_valid = true;
  const int row = ConsoleCursorRowAbsolute();
  const int column = ConsoleCursorColumnAbsolute();
  wmove(stdscr, row - 1, column - 1);
  curs_set(terminal.cursor_visible ? 1 : 0);
  wrefresh(stdscr);
}

bool ConsoleKeyPressed() {
  return !terminal.keys.empty();
}

uint8_t ConsoleReadKey() {
  if (terminal.keys.empty()) return 0;
  const uint8_t key = terminal.keys.front();
  terminal.keys.pop_front();
  return key;
}

int ConsoleKeyboardFd() {
  return terminal.lost ? -1 : terminal.keyboard_fd;
}

void ConsoleTakeKeys(short revents) {
  if (terminal.screen == nullptr) return;
  if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    terminal.lost = true;
    return;
  }
  bool escape_pending = false;
  wint_t key = 0;
  int kind = 0;
  while ((kind = wget_wch(stdscr, &key)) != ERR) {
    if (escape_pending) {
      escape_pending = false;
      if (kind == OK && (key == 'x' || key == 'X')) {
        terminal.keys.push_back(0);
        terminal.keys.push_back(kAltXScanCode);
        continue;
      }
      terminal.keys.push_back(27);
    }
    if (kind == OK && key == 27) {
      escape_pending = true;
      continue;
    }
    PushCursesKey(kind, key);
  }
  if (escape_pending) terminal.keys.push_back(27);
}

bool ConsoleLost() {
  return terminal.lost;
}

bool ConsoleTerminalHungUp() {
  if (terminal.screen == nullptr || terminal.on_stdio) return false;
  if (!terminal.lost) {
    pollfd keyboard{terminal.keyboard_fd, POLLIN, 0};
    if (poll(&keyboard, 1, 0) > 0 && (keyboard.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminal.lost = true;
    }
  }
  return terminal.lost;
}

void ConsoleShowCursor(bool visible) {
  terminal.cursor_visible = visible;
}

}  // namespace platform
