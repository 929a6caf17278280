// The door's one uniform pseudo-random generator, seeded once per visit.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
// Each of 0 to n - 1 with equal chance (n at least 1).
int RandomBelow(int n);
