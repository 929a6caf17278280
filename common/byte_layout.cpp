/*
 * Moves 16-bit words and length-prefixed texts between program values and a record's bytes, at
 * offsets the caller must keep inside the buffer.
 */
#include "common/byte_layout.h"

#include <algorithm>

uint16_t ReadWord(std::string_view bytes, size_t offset) {
  // Unsigned casts stop a byte of 0x80 or more from sign-extending over the other half: bytes 34
  // 92 (hex) give 0x9234.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

void WriteWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

std::string DecodeText(std::string_view bytes, size_t offset, size_t width) {
  // A stored length above the width is cut to it, so the text never runs into the next field.
  const size_t length = std::min<size_t>(static_cast<uint8_t>(bytes[offset]), width);
  return std::string(bytes.substr(offset + 1, length));
}

void WriteText(std::string& bytes, size_t offset, size_t width, std::string_view text) {
  const size_t length = std::min(text.size(), width);
  bytes[offset] = static_cast<char>(length);
  bytes.replace(offset + 1, length, text.substr(0, length));
}
