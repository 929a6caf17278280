/*
 * Parses decimal digits through LeadingDecimal, which applies the limit; the other two functions
 * call it and also demand that the digits reach the end of the text. Outputs are written only on
 * success.
 */
#include "common/decimal.h"

#include <charconv>
#include <system_error>

namespace common {

bool LeadingDecimal(std::string_view text, uint64_t largest, Beyond beyond, uint64_t* value,
                    size_t* length) {
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::invalid_argument) return false;  // no digit first
  // On overflow from_chars leaves number at 0 but still moves end past the digits, so the error is
  // tested beside the comparison.
  const bool beyond_largest = error == std::errc::result_out_of_range || number > largest;
  if (beyond_largest && beyond == Beyond::kRefused) return false;
  *value = beyond_largest ? largest : number;
  *length = static_cast<size_t>(end - text.data());
  return true;
}

bool WholeDecimal(std::string_view text, uint64_t largest, uint64_t* value) {
  size_t length = 0;
  uint64_t number = 0;
  if (!LeadingDecimal(text, largest, Beyond::kRefused, &number, &length) || length != text.size()) {
    return false;
  }
  *value = number;
  return true;
}

bool SignedDecimal(std::string_view text, uint64_t largest, Beyond beyond, int64_t* value) {
  const bool negative = !text.empty() && text.front() == '-';
  // Only one sign is removed, so "+-5" fails for want of a digit.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  size_t length = 0;
  uint64_t size = 0;
  // The limit meets the size before the sign returns: "-250" with largest 100 and kHeld gives
  // -100.
  if (!LeadingDecimal(text, largest, beyond, &size, &length) || length != text.size()) {
    return false;
  }
  *value = negative ? -static_cast<int64_t>(size) : static_cast<int64_t>(size);
  return true;
}

}  // namespace common
