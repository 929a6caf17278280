#include "door/league/ftn_address.h"

#include "common/decimal.h"

namespace {

// Decimal digits up to the next character that is not one, at most `largest`.
bool TakeNumber(std::string_view& text, uint32_t largest, uint16_t* value) {
  uint64_t number = 0;
  size_t digits = 0;
  if (!common::LeadingDecimal(text, largest, common::Beyond::kRefused, &number, &digits)) {
    return false;
  }
  text.remove_prefix(digits);
  *value = static_cast<uint16_t>(number);
  return true;
}

bool TakeSeparator(std::string_view& text, char separator) {
  if (text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool ParseFtnAddress(std::string_view text, FtnAddress* address) {
  FtnAddress parsed;
  if (!TakeNumber(text, 4095, &parsed.zone) || parsed.zone == 0 || !TakeSeparator(text, ':') ||
      !TakeNumber(text, 65535, &parsed.net) || !TakeSeparator(text, '/') ||
      !TakeNumber(text, 65535, &parsed.node)) {
    return false;
  }
  if (!text.empty() && (!TakeSeparator(text, '.') || !TakeNumber(text, 65535, &parsed.point))) {
    return false;
  }
  if (!text.empty()) return false;
  *address = parsed;
  return true;
}

std::string FormatFtnAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}
