#include "players/real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace {

struct RealCase {
  double value;
  Real48 bytes;
};

TEST(Real48, KnownEncodings) {
  const RealCase cases[] = {
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {3.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x40}},
      {10.0, {0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},
      {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1.0 + 1.0 / 549755813888.0, {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},  // lowest mantissa bit
  };
  for (const RealCase& test : cases) {
    EXPECT_EQ(EncodeReal48(test.value), test.bytes) << test.value;
    EXPECT_EQ(DecodeReal48(test.bytes), test.value) << test.value;
  }
}

TEST(Real48, WholeNumbersRoundTrip) {
  for (double count = 0; count < 70000; count += 1) {
    ASSERT_EQ(DecodeReal48(EncodeReal48(count)), count);
  }
  EXPECT_EQ(DecodeReal48(EncodeReal48(1e12)), 1e12);
}

TEST(Real48, ZeroExponentIsZeroWhateverTheMantissa) {
  EXPECT_EQ(DecodeReal48({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
}

TEST(Real48, OutOfRangeIsHeldAtTheLimits) {
  EXPECT_EQ(EncodeReal48(1e-60), (Real48{}));
  const Real48 largest = EncodeReal48(1e300);
  EXPECT_EQ(largest[0], 0xFF);
  EXPECT_GT(DecodeReal48(largest), 1e38);
}

// The format by its definition, in the maths library's terms.
double DefinedDecode(const Real48& bytes) {
  if (bytes[0] == 0) return 0.0;
  uint64_t mantissa = bytes[5] & 0x7F;
  for (int index = 4; index >= 1; --index) mantissa = mantissa << 8 | bytes[index];
  const double magnitude =
      std::ldexp(1.0 + static_cast<double>(mantissa) / 549755813888.0, bytes[0] - 129);
  return (bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

// The top 39 bits of the fraction, rounded a half away from zero, for a
// finite value inside the format's range; nothing outside it.
std::optional<Real48> DefinedEncode(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  auto mantissa = static_cast<uint64_t>(std::llround((fraction * 2.0 - 1.0) * 549755813888.0));
  int biased = exponent - 1 + 129;
  if (mantissa == 549755813888u) {
    mantissa = 0;
    ++biased;
  }
  if (biased < 1 || biased > 255) return std::nullopt;
  Real48 bytes{static_cast<uint8_t>(biased)};
  for (int index = 1; index <= 5; ++index) {
    bytes[index] = static_cast<uint8_t>(mantissa >> (8 * (index - 1)) & 0xFF);
  }
  if (value < 0) bytes[5] |= 0x80;
  return bytes;
}

TEST(Real48, AgreesWithTheDefinitionOnEveryKindOfValue) {
  std::mt19937_64 random(48);
  for (int draw = 0; draw < 200000; ++draw) {
    Real48 bytes;
    const uint64_t bits = random();
    for (size_t index = 0; index < bytes.size(); ++index) {
      bytes[index] = static_cast<uint8_t>(bits >> (8 * index));
    }
    ASSERT_EQ(std::bit_cast<uint64_t>(DecodeReal48(bytes)),
              std::bit_cast<uint64_t>(DefinedDecode(bytes)));
    // Doubles of the format's range and a little beyond, with the bits
    // below its mantissa at each rounding case, halves included.
    const auto exponent = static_cast<uint64_t>(1023 - 132 + static_cast<int>(random() % 264));
    uint64_t fraction = random() & ((uint64_t{1} << 52) - 1);
    if (draw % 4 == 0) fraction = (fraction & ~uint64_t{0x1FFF}) | 0x1000;  // an exact half
    if (draw % 8 == 1) fraction |= 0xFFFFFFFFFFFFF;                         // rounds up and over
    const double value =
        std::bit_cast<double>((bits & (uint64_t{1} << 63)) | exponent << 52 | fraction);
    const std::optional<Real48> defined = DefinedEncode(value);
    if (defined) {
      ASSERT_EQ(EncodeReal48(value), *defined) << value;
    } else if (std::fabs(value) < 1.0) {
      ASSERT_EQ(EncodeReal48(value), Real48{}) << value;
    } else {
      ASSERT_EQ(EncodeReal48(value)[0], 0xFF) << value;
    }
  }
  EXPECT_EQ(EncodeReal48(5e-324), Real48{});  // the least subnormal
  EXPECT_EQ(EncodeReal48(-INFINITY), (Real48{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(EncodeReal48(NAN), Real48{});
}

}  // namespace
