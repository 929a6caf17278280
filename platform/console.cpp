#include "platform/console.h"

#include <algorithm>

namespace platform {

namespace {

struct Model {
  ConsoleCell cells[kScreenRows][kScreenColumns];
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int column = 1, row = 1;  // absolute
  uint8_t text = 7;
  uint8_t background = 0;
};

Model model;

uint8_t Attribute() {
  return static_cast<uint8_t>(model.background << 4 | model.text);
}

void ScrollWindow() {
  for (int row = model.top; row < model.bottom; ++row) {
    std::copy_n(&model.cells[row][model.left - 1], model.right - model.left + 1,
                &model.cells[row - 1][model.left - 1]);
  }
  std::fill_n(&model.cells[model.bottom - 1][model.left - 1], model.right - model.left + 1,
              ConsoleCell{' ', Attribute()});
}

void LineFeed() {
  if (model.row < model.bottom) {
    ++model.row;
  } else {
    ScrollWindow();
  }
}

void Put(uint8_t byte) {
  switch (byte) {
    case 7:
      return;
    case 8:
      if (model.column > model.left) --model.column;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      model.column = model.left;
      return;
    default:
      model.cells[model.row - 1][model.column - 1] = ConsoleCell{byte, Attribute()};
      if (++model.column > model.right) {
        model.column = model.left;
        LineFeed();
      }
  }
}

}  // namespace

void ConsoleResetModel() {
  model = Model{};
}

void ConsoleWindow(int left, int top, int right, int bottom) {
  model.left = std::clamp(left, 1, kScreenColumns);
  model.right = std::clamp(right, model.left, kScreenColumns);
  model.top = std::clamp(top, 1, kScreenRows);
  model.bottom = std::clamp(bottom, model.top, kScreenRows);
  model.column = model.left;
  model.row = model.top;
}

void ConsoleGotoXY(int column, int row) {
  const int absolute_column = model.left + column - 1;
  const int absolute_row = model.top + row - 1;
  if (absolute_column < model.left || absolute_column > model.right) return;
  if (absolute_row < model.top || absolute_row > model.bottom) return;
  model.column = absolute_column;
  model.row = absolute_row;
}

int ConsoleRow() {
  return model.row - model.top + 1;
}
void ConsoleTextColour(int colour) {
  model.text = static_cast<uint8_t>(colour & 0x0F);
}
void ConsoleBackground(int colour) {
  model.background = static_cast<uint8_t>(colour & 0x07);
}

void ConsoleWrite(std::string_view bytes) {
  for (char byte : bytes) Put(static_cast<uint8_t>(byte));
}

void ConsoleLineEnd() {
  Put(13);
  Put(10);
}

void ConsoleClear() {
  for (int row = model.top; row <= model.bottom; ++row) {
    std::fill_n(&model.cells[row - 1][model.left - 1], model.right - model.left + 1,
                ConsoleCell{' ', Attribute()});
  }
  model.column = model.left;
  model.row = model.top;
}

ConsoleCell ConsoleCellAt(int column, int row) {
  return model.cells[row - 1][column - 1];
}

std::string ConsoleRowText(int row) {
  std::string text;
  for (const ConsoleCell& cell : model.cells[row - 1]) text += static_cast<char>(cell.character);
  return text;
}

int ConsoleCursorColumnAbsolute() {
  return model.column;
}
int ConsoleCursorRowAbsolute() {
  return model.row;
}

}  // namespace platform
