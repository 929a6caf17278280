// An FTN address as the boards' mailers use it: zone:net/node, or
// zone:net/node.point for a point. Zones run from 1 to 4095 (the binkley-style
// outbound names a zone in three hexadecimal digits), the other parts from 0
// to 65535.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FtnAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  bool operator==(const FtnAddress&) const = default;
  auto operator<=>(const FtnAddress&) const = default;
};

// The whole text must be an address: digits only, no spaces, no domain.
bool ParseFtnAddress(std::string_view text, FtnAddress* address);
// "1:100/2" for a node, "1:100/2.5" for a point.
std::string FormatFtnAddress(const FtnAddress& address);
