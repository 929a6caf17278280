// The door's ANSI stream cut into the units a VT-family terminal acts on:
// one byte, or one escape sequence from its ESC, a control sequence
// ESC [ n ; n ... final with its decimal parameters read. An ESC inside a
// sequence cuts it short and starts the next. No I/O: fed a byte at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kMostAnsiParameters = 16;
constexpr int kAnsiLeftOut = -1;  // a parameter given as nothing, as in ESC[;5H

enum class AnsiKind : uint8_t {
  kByte,      // a glyph or a control byte
  kSequence,  // ESC [, decimal parameters and semicolons, a final byte
  kForeign,   // any other escape sequence, or one cut short
};

struct AnsiUnit {
  AnsiKind kind = AnsiKind::kByte;
  uint8_t byte = 0;  // of a kByte
  char final = 0;    // of a kSequence
  int count = 0;     // parameters of a kSequence
  std::array<int, kMostAnsiParameters> parameters{};
  std::string_view bytes;  // the unit as it came; valid until the parser is fed again
};

struct AnsiParser {
  std::string sequence;  // an escape sequence not yet complete, from its ESC
  std::string unit;      // the bytes of the last unit
};

// One byte; true, with `unit` set, when a unit is complete: the one this
// byte ends, or for an ESC the sequence it cuts short (the ESC then starts
// the next).
bool AnsiFeed(AnsiParser& parser, uint8_t byte, AnsiUnit& unit);
bool AnsiInSequence(const AnsiParser& parser);

}  // namespace platform
