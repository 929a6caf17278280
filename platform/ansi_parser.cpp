#include "platform/ansi_parser.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kEsc = 27;
constexpr size_t kLongestSequence = 64;
constexpr int kLargestParameter = 9999;

bool SequenceComplete(std::string_view sequence) {
  if (sequence.size() < 2) return false;
  if (sequence[1] != '[') return true;  // ESC and one byte
  const auto final = static_cast<uint8_t>(sequence.back());
  return (sequence.size() > 2 && final >= 0x40 && final <= 0x7E) ||
         sequence.size() >= kLongestSequence;
}

// ESC [ parameters final, or a foreign unit.
void Decode(std::string_view bytes, AnsiUnit& unit) {
  unit.kind = AnsiKind::kForeign;
  if (bytes.size() < 3 || bytes[1] != '[') return;
  unit.count = 0;
  const std::string_view body = bytes.substr(2, bytes.size() - 3);
  if (!body.empty()) {
    unit.parameters[unit.count++] = kAnsiLeftOut;
    for (char byte : body) {
      if (byte == ';') {
        if (unit.count == kMostAnsiParameters) return;
        unit.parameters[unit.count++] = kAnsiLeftOut;
      } else if (byte >= '0' && byte <= '9') {
        int& value = unit.parameters[unit.count - 1];
        value = std::min(std::max(value, 0) * 10 + (byte - '0'), kLargestParameter);
      } else {
        return;
      }
    }
  }
  unit.kind = AnsiKind::kSequence;
  unit.final = bytes.back();
}

void Complete(AnsiParser& parser, AnsiUnit& unit) {
  parser.unit.swap(parser.sequence);
  parser.sequence.clear();
  unit = AnsiUnit{};
  unit.bytes = parser.unit;
  Decode(unit.bytes, unit);
}

}  // namespace

bool AnsiFeed(AnsiParser& parser, uint8_t byte, AnsiUnit& unit) {
  const char character = static_cast<char>(byte);
  if (character == kEsc) {
    const bool cut = !parser.sequence.empty();
    if (cut) Complete(parser, unit);
    parser.sequence.assign(1, kEsc);
    return cut;
  }
  if (parser.sequence.empty()) {
    parser.unit.assign(1, character);
    unit = AnsiUnit{};
    unit.byte = byte;
    unit.bytes = parser.unit;
    return true;
  }
  parser.sequence += character;
  if (!SequenceComplete(parser.sequence)) return false;
  Complete(parser, unit);
  return true;
}

bool AnsiInSequence(const AnsiParser& parser) {
  return !parser.sequence.empty();
}

}  // namespace platform
