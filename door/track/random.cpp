#include "door/track/random.h"

#include <random>

namespace {

std::mt19937 generator;

}  // namespace

void SeedRandom(uint32_t seed) {
  generator.seed(seed);
}

int RandomBelow(int n) {
  // Values past the last whole multiple of n are drawn again, so that no
  // result is more likely than another.
  const uint64_t range = uint64_t{generator.max()} - generator.min() + 1;
  const uint64_t limit = range - range % static_cast<uint64_t>(n);
  uint64_t value = 0;
  do {
    value = generator() - generator.min();
  } while (value >= limit);
  return static_cast<int>(value % static_cast<uint64_t>(n));
}
