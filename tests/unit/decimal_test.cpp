// The decimal numbers of the texts the programs read: where a number ends,
// its signs, and a number larger than its field takes, refused or held.
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using common::Beyond;

// The digits must start at the first character: a blank or a sign before them is refused, even
// with kHeld.
TEST(Decimal, LeadingDigitsAndWhereTheyEnd) {
  // The length counts the digits in the text, not those of the value returned: 23 nines held at
  // 999 still give 23, so a caller can go on reading after the number. UINT64_MAX itself is taken,
  // and longer numbers must not wrap round to a small value.
  const struct {
    const char* text;
    uint64_t largest;
    Beyond beyond;
    bool ok;
    uint64_t value;
    size_t length;
  } cases[] = {
      {"2400 BAUD,N,8,1", 65535, Beyond::kRefused, true, 2400, 4},
      {"007:", 4095, Beyond::kRefused, true, 7, 3},
      {"4095", 4095, Beyond::kRefused, true, 4095, 4},
      {"4096", 4095, Beyond::kRefused, false, 0, 0},
      {"4096/1", 4095, Beyond::kHeld, true, 4095, 4},
      {"99999999999999999999999", 999, Beyond::kHeld, true, 999, 23},
      {"99999999999999999999999", UINT64_MAX, Beyond::kRefused, false, 0, 0},
      {"18446744073709551615", UINT64_MAX, Beyond::kRefused, true, UINT64_MAX, 20},
      {"", 9, Beyond::kHeld, false, 0, 0},
      {" 1", 9, Beyond::kHeld, false, 0, 0},
      {"+1", 9, Beyond::kHeld, false, 0, 0},
      {"-1", 9, Beyond::kHeld, false, 0, 0},
  };
  for (const auto& test : cases) {
    uint64_t value = 0;
    size_t length = 0;
    ASSERT_EQ(common::LeadingDecimal(test.text, test.largest, test.beyond, &value, &length),
              test.ok)
        << test.text;
    if (!test.ok) continue;
    EXPECT_EQ(value, test.value) << test.text;
    EXPECT_EQ(length, test.length) << test.text;
  }
}

// Here nothing may follow the digits. Leading zeros do not count against the limit, so "0001" fits
// a largest value of 1.
TEST(Decimal, WholeTextsAndSigns) {
  uint64_t value = 0;
  EXPECT_TRUE(common::WholeDecimal("0001", 1, &value));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(common::WholeDecimal("12a", 999, &value));
  EXPECT_FALSE(common::WholeDecimal("1000", 999, &value));

  // The one limit, 32768, holds on both sides of zero, so "+32768" passes although int16_t cannot
  // hold it. kHeld only pulls in a number that is too large; it does not rescue a malformed text
  // such as "+-5".
  const struct {
    const char* text;
    Beyond beyond;
    bool ok;
    int64_t value;
  } cases[] = {
      {"-32768", Beyond::kRefused, true, -32768}, {"+32768", Beyond::kRefused, true, 32768},
      {"-32769", Beyond::kRefused, false, 0},     {"-32769", Beyond::kHeld, true, -32768},
      {"0", Beyond::kRefused, true, 0},           {"-", Beyond::kHeld, false, 0},
      {"+-5", Beyond::kHeld, false, 0},           {"5 ", Beyond::kHeld, false, 0},
  };
  for (const auto& test : cases) {
    int64_t number = 0;
    ASSERT_EQ(common::SignedDecimal(test.text, 32768, test.beyond, &number), test.ok) << test.text;
    if (test.ok) {
      EXPECT_EQ(number, test.value) << test.text;
    }
  }
}

}  // namespace
