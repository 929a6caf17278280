// The fields of the fixed-layout records of the door's and the BBS's files,
// read and written as explicit little-endian byte layouts. A text of at most
// N characters is stored in N+1 bytes: a length byte, then N character bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

uint16_t ReadWord(std::string_view bytes, size_t offset);
void WriteWord(std::string& bytes, size_t offset, uint16_t value);
std::string DecodeText(std::string_view bytes, size_t offset, size_t width);
// Writes the length byte and the characters; bytes after them stay as they are.
void WriteText(std::string& bytes, size_t offset, size_t width, std::string_view text);
