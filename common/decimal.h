// The decimal numbers of the texts the programs read (ZARVO.CFG, the drop
// files, the league's files and addresses), all by std::from_chars. Digits
// only, and a sign only where SignedDecimal is asked; each caller cuts its
// field and trims its blanks first, by the rules of its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace common {

// What a number larger than the largest a field takes becomes.
enum class Beyond {
  kRefused,  // no number
  kHeld,     // the largest
};

// The digits that begin `text`, at least one, as a number: *length gets how
// many digits there are.
bool LeadingDecimal(std::string_view text, uint64_t largest, Beyond beyond, uint64_t* value,
                    size_t* length);
// All of `text` digits, at least one.
bool WholeDecimal(std::string_view text, uint64_t largest, uint64_t* value);
// All of `text` an optional sign, + or -, then at least one digit; `largest`
// bounds the number's size, either side of 0.
bool SignedDecimal(std::string_view text, uint64_t largest, Beyond beyond, int64_t* value);

}  // namespace common
