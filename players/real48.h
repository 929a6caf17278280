// The 6-byte floating value of ZARVO.NAM: byte 0 the exponent biased by 129
// (0 means 0.0), bytes 1 to 5 a 39-bit mantissa, least significant byte first,
// with an implied leading 1; the top bit of byte 5 is the sign.
#pragma once

#include <array>
#include <cstdint>

using Real48 = std::array<uint8_t, 6>;

double DecodeReal48(const Real48& bytes);
// Values beyond the format's range are held at its largest magnitude; values
// too small for it become 0.0.
Real48 EncodeReal48(double value);
