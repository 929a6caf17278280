#include "door/track/bulletin_drawing.h"

#include <cstdint>

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& byte : shown) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 32 || code == 127) byte = '?';
  }
  return shown;
}

std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

BulletinLine CentredLine(Colour colour, const std::string& text) {
  const size_t padding = text.size() < kBulletinWidth ? (kBulletinWidth - text.size()) / 2 : 0;
  return {{colour, std::string(padding, ' ') + text}};
}

std::string RenderBulletin(const std::vector<BulletinLine>& lines, bool colours) {
  std::string text = colours ? "\x1b[0m\x1b[2J\x1b[H" : "";
  for (const BulletinLine& line : lines) {
    size_t column = 0;
    for (const BulletinRun& run : line) {
      if (column >= kBulletinWidth) break;
      if (colours) text += AnsiSequence(run.colour);
      const std::string shown = run.text.substr(0, kBulletinWidth - column);
      text += shown;
      column += shown.size();
    }
    text += "\r\n";
  }
  if (colours) text += "\x1b[0m";
  return text;
}
