/*
 * Turns raw text into names fit to show, blanking control bytes before trimming so that those at
 * the edges go too.
 */
#include "players/names.h"

#include <cstdint>

std::string BlankControlBytes(std::string_view text) {
  std::string blanked(text);
  for (char& byte : blanked) {
    // Unsigned, so that bytes from 128 up are not taken for control bytes.
    if (static_cast<uint8_t>(byte) < 32 || byte == 127) byte = ' ';
  }
  return blanked;
}

std::string CleanName(std::string_view text, size_t width) {
  const std::string blanked = BlankControlBytes(text);
  const size_t start = blanked.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const size_t end = blanked.find_last_not_of(' ');
  return blanked.substr(start, end - start + 1).substr(0, width);
}
