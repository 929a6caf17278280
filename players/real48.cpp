#include "players/real48.h"

#include <bit>
#include <cmath>

// Built from and taken apart into a double's own fields (sign, 11-bit
// exponent biased by 1023, 52-bit fraction), which hold every value of the
// format exactly: no library arithmetic, so the door needs no maths library.
namespace {

constexpr int kBias = 129;
constexpr int kDoubleBias = 1023;
constexpr int kFractionBits = 52;
constexpr int kMantissaBits = 39;
constexpr int kDroppedBits = kFractionBits - kMantissaBits;
constexpr uint64_t kMantissaLimit = uint64_t{1} << kMantissaBits;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;

}  // namespace

double DecodeReal48(const Real48& bytes) {
  if (bytes[0] == 0) return 0.0;
  uint64_t mantissa = bytes[5] & 0x7F;
  for (int index = 4; index >= 1; --index) mantissa = mantissa << 8 | bytes[index];
  // Exponents 1 to 255 are 2^-128 to 2^126: always a normal double.
  const uint64_t exponent = static_cast<uint64_t>(bytes[0] - kBias + kDoubleBias);
  const uint64_t sign = (bytes[5] & 0x80) != 0 ? uint64_t{1} << 63 : 0;
  return std::bit_cast<double>(sign | exponent << kFractionBits | mantissa << kDroppedBits);
}

Real48 EncodeReal48(double value) {
  Real48 bytes{};
  if (value == 0.0 || std::isnan(value)) return bytes;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int double_exponent = static_cast<int>(bits >> kFractionBits & 0x7FF);
  // A subnormal double lies far below the format's least magnitude.
  if (double_exponent == 0) return bytes;
  int biased = double_exponent - kDoubleBias + kBias;
  // The fraction's top 39 bits, the rest rounded, a half away from zero.
  const uint64_t fraction = bits & kFractionMask;
  uint64_t mantissa = (fraction + (uint64_t{1} << (kDroppedBits - 1))) >> kDroppedBits;
  if (mantissa >= kMantissaLimit) {
    mantissa = 0;
    ++biased;
  }
  if (biased < 1) return bytes;
  if (biased > 255 || std::isinf(value)) {
    biased = 255;
    mantissa = kMantissaLimit - 1;
  }
  bytes[0] = static_cast<uint8_t>(biased);
  for (int index = 1; index <= 5; ++index) {
    bytes[index] = static_cast<uint8_t>(mantissa & 0xFF);
    mantissa >>= 8;
  }
  if (negative) bytes[5] |= 0x80;
  return bytes;
}
