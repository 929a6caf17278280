// Code page 437: the PC character set the door speaks, and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph shown for a byte; control positions (1 to 31, 127) have glyphs too.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is `code`, or -1 when the PC character set has none.
int UnicodeToCp437(char32_t code);
// Text of the PC character set as UTF-8; line feeds stay line feeds.
std::string Cp437ToUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t code);

}  // namespace platform
