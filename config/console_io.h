// The configuration program's console: its four windows, colours, text,
// keys and line input, over the platform's screen model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Window { kStatus, kWork, kMenu, kWholeScreen };

// PC palette numbers of the colours the program uses.
namespace pc {
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kBrightCyan = 11;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
}  // namespace pc

void OpenConsole();
void SelectWindow(Window window);
void ClearWindow();
void GoTo(int column, int row);
void Foreground(int colour);
void Background(int colour);
void Write(std::string_view text);
void LineEnd();
// The cursor's row in the current window, counted from 1.
int CursorRow();
void HideCursor();
void ShowCursor();
// One key without echo; a key without a character gives 0, then its scan code.
uint8_t ReadKey();
// One line with echo and Backspace, ended by Enter: the first 80 characters of
// the line as edited. Esc is not taken.
std::string ReadLine();
// Restores the terminal with the screen left as it is, and ends the program.
[[noreturn]] void EndConsole(int exit_code, std::string_view message);
