#include "config/menu.h"

#include <string>
#include <string_view>

#include "common/zarvo_cfg.h"
#include "config/console_io.h"
#include "config/editors.h"

namespace {

constexpr const char* kMenuRows[10] = {
    "    Bulletin Board Name       ",
    "    Maximum Races Per Day     ",
    "    Max Winnings Per Day      ",
    "    Winning Pay-Off Ratio     ",
    "    2nd Place Pay-Off Ratio   ",
    "    BBS Software Type         ",
    "    Path to system files      ",
    "    Number of System Nodes    ",
    "",
    "    Quit Config Program       ",
};

constexpr int kSeparatorRow = 9;
constexpr int kQuitRow = 10;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kUp = 72;  // the Up key's scan code, and a capital H
constexpr uint8_t kDown = 80;

constexpr std::string_view kMenuStatus =
    "    Please select an option.  All options are explained in FULL detail.   ";

// The title, centred in 66 columns.
constexpr std::string_view kTitle =
    "                Zarvo v3.00  -  Configuration Program             ";
static_assert(kTitle.size() == 66);

void RuleRow(char left, char right) {
  Write(std::string(" ") + left + std::string(74, '\xcd') + right);
}

void MenuRow(int row, int foreground, int background) {
  Foreground(foreground);
  Background(background);
  GoTo(1, row);
  Write(kMenuRows[row - 1]);
  LineEnd();
}

void DrawMenu(int current_row) {
  HideCursor();
  SelectWindow(Window::kStatus);
  Foreground(pc::kWhite);
  Background(pc::kRed);
  GoTo(3, 23);
  Write(kMenuStatus);
  SelectWindow(Window::kMenu);
  Background(pc::kBlack);
  Foreground(pc::kCyan);
  for (int row = 1; row <= kQuitRow; ++row) {
    Write(kMenuRows[row - 1]);
    LineEnd();
  }
  MenuRow(current_row, pc::kWhite, pc::kCyan);
}

void ShowRefusedSetting(int line) {
  std::string message = std::string("  Not saved: ") + common::SettingName(line - 1) + " accepts " +
                        common::AcceptedText(line - 1) + ".";
  message.resize(kMenuStatus.size(), ' ');
  SelectWindow(Window::kStatus);
  Foreground(pc::kYellow);
  Background(pc::kRed);
  GoTo(3, 23);
  Write(message);
  SelectWindow(Window::kMenu);
  Background(pc::kBlack);
}

}  // namespace

void DrawFrame() {
  SelectWindow(Window::kWholeScreen);
  Background(pc::kBlack);
  ClearWindow();
  Foreground(pc::kWhite);
  Background(pc::kBlue);
  RuleRow('\xd5', '\xb8');  // ╒ ╕
  LineEnd();
  Write(" \xb3");
  Background(pc::kRed);
  Write(" \xd6\xd2\x01" + std::string(kTitle) + "\x01\xd2\xb7 ");  // ╓╥☺ ... ☺╥╖
  Background(pc::kBlue);
  Write("\xb3");
  LineEnd();
  RuleRow('\xd4', '\xbe');  // ╘ ╛
  LineEnd();
  GoTo(1, 22);
  RuleRow('\xd5', '\xb8');
  LineEnd();
  Write(" \xb3");
  Background(pc::kRed);
  Write(kMenuStatus);
  Background(pc::kBlue);
  Write("\xb3");
  LineEnd();
  RuleRow('\xd4', '\xbe');
  SelectWindow(Window::kWork);
  Background(pc::kBlack);
  ClearWindow();
}

void RunMenu(common::ConfigTexts& settings) {
  int current = 1;
  int previous = 1;
  DrawMenu(current);
  for (;;) {
    int chosen = 0;
    uint8_t key = 0;
    do {
      key = ReadKey();
    } while (key != kEnter && key != kUp && key != kDown);
    if (key == kUp) {
      previous = current;
      if (--current == kSeparatorRow) current = 8;
      if (current == 0) current = kQuitRow;
    } else if (key == kDown) {
      previous = current;
      if (++current == kSeparatorRow) current = kQuitRow;
      if (current > kQuitRow) current = 1;
    } else {
      chosen = current;
    }
    MenuRow(previous, pc::kCyan, pc::kBlack);
    MenuRow(current, pc::kWhite, pc::kCyan);
    if (chosen >= 1 && chosen <= 8) {
      RunEditor(chosen, settings);
      DrawMenu(current);
    }
    if (chosen == kQuitRow) {
      // Nothing is saved that the door would refuse: the bar goes to the
      // setting at fault and the status line says what it accepts.
      const int refused = common::FirstRefusedSetting(settings);
      if (refused == 0) return;
      ShowRefusedSetting(refused);
      MenuRow(current, pc::kCyan, pc::kBlack);
      current = refused;
      MenuRow(current, pc::kWhite, pc::kCyan);
    }
  }
}
